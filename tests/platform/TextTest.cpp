// Text in a rectangle: line breaking rules, then drawing with real faces (line pitch, the line that does not fit,
// clipping, transparency, faces that are missing and font registration).
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "Fixture.h"
#include "platform/TextLayout.h"

namespace {

// Every character is 10 pixels wide, so the tests can count.
int tenPerChar(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n * 10;
}

// The rows of a rectangle that hold at least one pixel other than white.
std::vector<int> inkedRows(int x, int y, int w, int h) {
    std::vector<int> rows;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i)
            if (getpixel(i, j) != 0xFFFFFFu) {
                rows.push_back(j);
                break;
            }
    }
    return rows;
}

bool inked(int x, int y, int w, int h) { return !inkedRows(x, y, w, h).empty(); }

// The Song and Kai faces that setup.sh installs (fonts-arphic-uming, fonts-arphic-ukai). Without them the faces
// fall back to another one and the tests below would pass on a machine that cannot show what they check.
constexpr const char* kSongFile = "/usr/share/fonts/truetype/arphic/uming.ttc";
constexpr const char* kKaiFile = "/usr/share/fonts/truetype/arphic/ukai.ttc";

}  // namespace

TEST(SystemFonts, TheSongAndKaiFacesAreInstalled) {
    for (const char* file : {kSongFile, kKaiFile})
        EXPECT_TRUE(std::filesystem::exists(file)) << file << " is missing: run ./setup.sh to install it";
}

TEST(TextLayout, BreaksAtNewlinesBetweenWordsAndBetweenChineseCharacters) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"ab\ncd", 100, {"ab", "cd"}},
        {"ab\n\ncd", 100, {"ab", "", "cd"}},
        {"\n", 100, {"", ""}},
        {"", 100, {""}},
        {"hello world again", 100, {"hello", "world", "again"}},
        {"hello world again", 110, {"hello world", "again"}},
        {"数独大闯关游戏", 30, {"数独大", "闯关游", "戏"}},
        // Closing punctuation stays with the character before it.
        {"解出来了！", 40, {"解出来", "了！"}},
        {"规则: 每行1-9", 60, {"规则: 每行", "1-9"}},
        {"(中文)", 30, {"(中", "文)"}},
        // A word wider than the rectangle is broken between characters, at least one to a line.
        {"abcdefgh", 30, {"abc", "def", "gh"}},
        {"abc", 5, {"a", "b", "c"}},
        // Spaces at a break disappear; spaces inside a line stay.
        {"aa    bb", 40, {"aa", "bb"}},
        {"a b", 100, {"a b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kit::wrapText(c.text, c.width, tenPerChar), c.lines);
    }
}

TEST_F(WindowImage, NewlineStartsALineOneFontHeightLower) {
    setfont(30, 0, "宋体");
    outtextrect(100, 100, 400, 300, "中\n中\n\n中");
    EXPECT_TRUE(inked(100, 100, 40, 30));
    EXPECT_TRUE(inked(100, 130, 40, 30));
    EXPECT_FALSE(inked(100, 160, 400, 30));  // the empty line
    EXPECT_TRUE(inked(100, 190, 40, 30));
    EXPECT_FALSE(inked(100, 220, 400, 180));
    // Each line's ink lies within its cell.
    for (int row : inkedRows(100, 100, 400, 300)) EXPECT_NE((row - 100) / 30, 2) << row;
}

TEST_F(WindowImage, LongLinesWrapAndALineThatDoesNotFitIsNotDrawn) {
    setfont(30, 0, "宋体");
    setcolor(0x0000FF);
    // Four lines' worth of text in a rectangle 110 high: three fit, the fourth would pass the bottom edge.
    outtextrect(100, 100, 100, 110, "数独数独数独数独数独数独");
    EXPECT_TRUE(inked(100, 100, 100, 30));
    EXPECT_TRUE(inked(100, 130, 100, 30));
    EXPECT_TRUE(inked(100, 160, 100, 30));
    EXPECT_FALSE(inked(0, 190, 1000, 100));
    EXPECT_FALSE(inked(200, 0, 800, 720));  // nothing right of the rectangle
    EXPECT_GT(count(0x0000FF, 100, 100, 100, 90), 50);  // glyph cores are drawn in the drawing colour itself
}

TEST_F(WindowImage, ARectangleLowerThanItsFontDrawsTheFirstLineCutAtItsEdge) {
    setfont(30, 0, "宋体");
    setcolor(0x0000FF);
    outtextrect(100, 300, 200, 30, "数独");        // the line in full, for comparison
    outtextrect(100, 100, 200, 14, "数独\n数独");  // 14 of its 30 rows; the second line not at all
    EXPECT_TRUE(inked(100, 100, 200, 14));
    EXPECT_FALSE(inked(0, 114, 1000, 150));
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(getpixel(100 + x, 100 + y), getpixel(100 + x, 300 + y)) << x << ", " << y;
}

TEST_F(WindowImage, TextIsClippedToItsRectangleAndToTheWindow) {
    setfont(44, 0, "宋体");
    outtextrect(100, 100, 30, 44, "中中中");  // narrower than one character: one to a line, the rest cut off
    EXPECT_TRUE(inked(100, 100, 30, 44));
    EXPECT_FALSE(inked(130, 90, 200, 100));
    outtextrect(980, 700, 300, 300, "中中中");  // mostly outside the window
    EXPECT_TRUE(inked(980, 700, 20, 20));
    outtextrect(-20, -20, 300, 300, "中中中");
    EXPECT_TRUE(inked(0, 0, 40, 30));
}

TEST_F(WindowImage, TextBackgroundIsTransparent) {
    setcolor(0xFF0000);
    setlinestyle(0, 0, 5);
    for (int y = 300; y < 340; y += 4) line(300, y, 400, y);
    setcolor(0x0000FF);
    setfont(30, 0, "宋体");
    outtextrect(300, 300, 100, 40, "中");
    EXPECT_GT(countNot(0xFF0000, 300, 300, 100, 40), 30);  // the glyph
    EXPECT_GT(count(0xFF0000, 300, 300, 100, 40), 2000);   // the stripes around and between its strokes
}

TEST_F(WindowImage, CellHeightSetsTheGlyphSize) {
    setfont(60, 0, "楷体");
    outtextrect(100, 100, 400, 200, "国");
    auto rows = inkedRows(100, 100, 400, 200);
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), 100);
    EXPECT_LT(rows.back(), 160);
    EXPECT_GT(rows.back() - rows.front(), 30);
}

TEST_F(WindowImage, MissingFacesAndFacesWithoutChineseFallBackToAChineseFace) {
    for (const char* face : {"No Such Face Anywhere", "DejaVu Sans", "方正喵呜体", ""}) {
        SCOPED_TRACE(face);
        cleardevice();
        setfont(36, 0, face);
        outtextrect(100, 100, 400, 100, "数独");
        // Two glyphs with plenty of ink each, not two empty boxes: compare with the Song face.
        const int ink = countNot(0xFFFFFF, 100, 100, 400, 100);
        cleardevice();
        setfont(36, 0, "宋体");
        outtextrect(100, 100, 400, 100, "数独");
        EXPECT_GT(ink, countNot(0xFFFFFF, 100, 100, 400, 100) / 2);
    }
}

TEST_F(WindowImage, RegisteringAFontFileCountsItsFacesAndRefusesOtherFiles) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kelvora-fonts-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream junk(dir / "junk.ttf", std::ios::binary);
        junk << "not a font at all";
    }
    EXPECT_EQ(addfontresource((dir / "junk.ttf").string().c_str()), 0);
    EXPECT_EQ(addfontresource((dir / "missing.ttf").string().c_str()), 0);
    ASSERT_TRUE(fs::exists(kKaiFile)) << kKaiFile << " is missing: run ./setup.sh to install it";
    fs::copy_file(kKaiFile, dir / "kai.ttc");
    const std::string path = (dir / "kai.ttc").string();
    EXPECT_GE(addfontresource(path.c_str()), 1);
    setfont(36, 0, "AR PL UKai CN");
    outtextrect(100, 100, 400, 100, "数独");
    EXPECT_TRUE(inked(100, 100, 400, 100));
    removefontresource(path.c_str());
    removefontresource(path.c_str());  // a second withdrawal changes nothing
    fs::remove_all(dir);
}
