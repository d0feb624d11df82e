// Frames that differ in one input of one drawing call come out different: none of them is taken for the frame
// already drawn and skipped (a frame is skipped when its fingerprint equals that of the pixels).
#include <optional>
#include <string>
#include <vector>
#include "Fixture.h"

namespace {

// Every input of every drawing call of one frame, at the values of the first frame.
struct FrameInputs {
    color_t clearColour = 0xFFFFFF;                             // setbkcolor before cleardevice
    int x1 = 150, y1 = 100, x2 = 160, y2 = 340;                 // line: ends under the text, so that an opaque
                                                                // text background shows
    color_t lineColour = 0x0000FF;
    int thickness = 3;
    int px = 400, py = 100;                                     // putimage
    int picture = 0;                                            // which picture, or the first one loaded anew
    int tx = 100, ty = 300, tw = 400, th = 100;                 // outtextrect
    std::string text = "数独 Sudoku";
    color_t textColour = 0xFF0000;
    int mode = TRANSPARENT;
    int fontHeight = 30;
    const char* face = "宋体";
    std::optional<color_t> finalBackground;                     // setbkcolor after drawing (recolours), if at all
};

class FrameChange : public WindowImage {
protected:
    void SetUp() override {
        WindowImage::SetUp();
        for (const char* file : {"Source/ext1.qel", "Source/ext2.qel"}) {
            pictures.push_back(newimage());
            ASSERT_EQ(getimage(pictures.back(), file, 0, 0), 0) << file;
        }
    }
    void TearDown() override {
        for (PIMAGE p : pictures) delimage(p);
    }

    void Draw(const FrameInputs& in) {
        setbkcolor(in.clearColour);
        cleardevice();
        setcolor(in.lineColour);
        setlinestyle(0, 0, in.thickness);
        line(in.x1, in.y1, in.x2, in.y2);
        // Picture 2 is the first image with new content; the file is loaded only when the content changes, since
        // every load gives the image a new version.
        const char* content = in.picture == 2 ? "Source/ext3.qel" : "Source/ext1.qel";
        if (content != firstContent) {
            ASSERT_EQ(getimage(pictures[0], content, 0, 0), 0);
            firstContent = content;
        }
        putimage(in.px, in.py, pictures[in.picture == 1 ? 1 : 0], SRCCOPY);
        setfont(in.fontHeight, 0, in.face);
        setcolor(in.textColour);
        setbkmode(in.mode);
        outtextrect(in.tx, in.ty, in.tw, in.th, in.text.c_str());
        // Not in the first frame: it would recolour every pixel of the cleared colour, which then no longer shows.
        if (in.finalBackground) setbkcolor(*in.finalBackground);
    }

    // The whole image, read as the window would show it.
    static std::vector<color_t> Pixels() {
        std::vector<color_t> p;
        p.reserve(1000 * 720);
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1000; ++x) p.push_back(getpixel(x, y));
        return p;
    }

    std::vector<PIMAGE> pictures;
    std::string firstContent = "Source/ext1.qel";
};

struct Change {
    const char* input;
    void (*apply)(FrameInputs&);
};

// The text's background colour is no case of its own: it changes only through setbkcolor, itself a drawing call.
const Change kChanges[] = {
    {"cleardevice: background colour", [](FrameInputs& f) { f.clearColour = 0xFFFFF0; }},
    {"line: x1", [](FrameInputs& f) { f.x1 += 5; }},
    {"line: y1", [](FrameInputs& f) { f.y1 += 5; }},
    {"line: x2", [](FrameInputs& f) { f.x2 += 5; }},
    {"line: y2", [](FrameInputs& f) { f.y2 += 5; }},
    {"line: colour", [](FrameInputs& f) { f.lineColour = 0x00FF00; }},
    {"line: thickness", [](FrameInputs& f) { f.thickness = 5; }},
    {"putimage: x", [](FrameInputs& f) { f.px += 3; }},
    {"putimage: y", [](FrameInputs& f) { f.py += 3; }},
    {"putimage: another picture", [](FrameInputs& f) { f.picture = 1; }},
    {"putimage: the picture loaded anew", [](FrameInputs& f) { f.picture = 2; }},
    {"outtextrect: x", [](FrameInputs& f) { f.tx += 3; }},
    {"outtextrect: y", [](FrameInputs& f) { f.ty += 3; }},
    {"outtextrect: width", [](FrameInputs& f) { f.tw = 60; }},   // wraps the text
    {"outtextrect: height", [](FrameInputs& f) { f.th = 20; }},  // cuts the line
    {"outtextrect: text", [](FrameInputs& f) { f.text = "数独 Sudoky"; }},
    {"outtextrect: colour", [](FrameInputs& f) { f.textColour = 0x00FF00; }},
    {"outtextrect: background mode", [](FrameInputs& f) { f.mode = OPAQUE; }},
    {"outtextrect: font height", [](FrameInputs& f) { f.fontHeight = 32; }},
    {"outtextrect: font face", [](FrameInputs& f) { f.face = "楷体"; }},
    {"setbkcolor: colour", [](FrameInputs& f) { f.finalBackground = 0xF0FFFF; }},
};

TEST_F(FrameChange, ChangingAnyInputOfAnyDrawingCallChangesThePixels) {
    const FrameInputs base;
    Draw(base);
    const std::vector<color_t> first = Pixels();
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.input);
        FrameInputs changed = base;
        change.apply(changed);
        Draw(changed);
        EXPECT_TRUE(Pixels() != first);
        Draw(base);  // and the first frame again comes out as it was
        EXPECT_TRUE(Pixels() == first);
    }
}

}  // namespace
