// Pictures: loading by content in each format, sizes read from headers, failures that leave the image 1 x 1 black,
// and clipped copies.
#include <SDL.h>
#include <SDL_image.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "Fixture.h"
#include "PngBytes.h"

namespace fs = std::filesystem;

namespace {

// A 4 x 3 picture: red left half, blue right half, green bottom row.
SDL_Surface* makeSample() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_RGB888);
    auto* px = static_cast<std::uint32_t*>(s->pixels);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            px[y * (s->pitch / 4) + x] = y == 2 ? 0x00FF00 : (x < 2 ? 0xFF0000 : 0x0000FF);
    return s;
}

class Pictures : public WindowImage {
protected:
    void SetUp() override {
        WindowImage::SetUp();
        dir = fs::temp_directory_path() / ("kelvora-pictures-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }
    std::string write(const char* name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
    fs::path dir;
};

// Close enough for a lossy format.
bool near(color_t a, color_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40) return false;
    return true;
}

// A fresh picture, or one whose file could not be read: one black pixel, drawn as such on the white image.
void ExpectOneBlackPixel(PIMAGE img, int x, int y) {
    EXPECT_EQ(getwidth(img), 1);
    EXPECT_EQ(getheight(img), 1);
    putimage(x, y, img, SRCCOPY);
    EXPECT_EQ(getpixel(x, y), 0x000000u);
    EXPECT_EQ(getpixel(x + 1, y), 0xFFFFFFu);
}

}  // namespace

TEST_F(Pictures, NewImageIsOneBlackPixel) {
    PIMAGE img = newimage();
    ExpectOneBlackPixel(img, 10, 10);
    delimage(img);
}

TEST_F(Pictures, LoadsPngBmpAndJpegByContentWhateverTheName) {
    SDL_Surface* sample = makeSample();
    ASSERT_EQ(IMG_SavePNG(sample, path("a.qel").c_str()), 0);
    ASSERT_EQ(SDL_SaveBMP(sample, path("b.qel").c_str()), 0);
    // A JPEG large enough that its colours survive compression.
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 32, 24, 32, SDL_PIXELFORMAT_RGB888);
    SDL_BlitScaled(sample, nullptr, big, nullptr);
    ASSERT_EQ(IMG_SaveJPG(big, path("c.png").c_str(), 95), 0);
    SDL_FreeSurface(big);
    SDL_FreeSurface(sample);

    for (const char* name : {"a.qel", "b.qel"}) {
        SCOPED_TRACE(name);
        PIMAGE img = newimage();
        EXPECT_EQ(getimage(img, path(name).c_str(), 10, 10), 0);
        EXPECT_EQ(getwidth(img), 4);
        EXPECT_EQ(getheight(img), 3);
        putimage(100, 100, img, SRCCOPY);
        EXPECT_EQ(getpixel(100, 100), 0xFF0000u);
        EXPECT_EQ(getpixel(103, 100), 0x0000FFu);
        EXPECT_EQ(getpixel(101, 102), 0x00FF00u);
        EXPECT_EQ(getpixel(104, 100), 0xFFFFFFu);
        delimage(img);
    }
    PIMAGE jpg = newimage();
    EXPECT_EQ(getimage(jpg, path("c.png").c_str(), 10, 10), 0);
    EXPECT_EQ(getwidth(jpg), 32);
    EXPECT_EQ(getheight(jpg), 24);
    putimage(0, 0, jpg, SRCCOPY);
    EXPECT_TRUE(near(getpixel(4, 4), 0xFF0000));
    EXPECT_TRUE(near(getpixel(28, 4), 0x0000FF));
    EXPECT_TRUE(near(getpixel(16, 22), 0x00FF00));
    delimage(jpg);
}

TEST_F(Pictures, PngAlphaIsIgnored) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    static_cast<std::uint32_t*>(s->pixels)[0] = 0x00123456;  // fully transparent
    static_cast<std::uint32_t*>(s->pixels)[1] = 0x80ABCDEF;
    ASSERT_EQ(IMG_SavePNG(s, path("alpha.png").c_str()), 0);
    SDL_FreeSurface(s);
    PIMAGE img = newimage();
    ASSERT_EQ(getimage(img, path("alpha.png").c_str(), 10, 10), 0);
    putimage(0, 0, img, SRCCOPY);
    EXPECT_EQ(getpixel(0, 0), 0x123456u);
    EXPECT_EQ(getpixel(1, 0), 0xABCDEFu);
    delimage(img);
}

// Every PNG layout becomes the same 0xRRGGBB pixels: palettes and fewer bits expanded, grey made RGB, 16 bits cut to
// 8, transparency and alpha dropped.
TEST_F(Pictures, EveryPngLayoutIsExpandedToItsColours) {
    using pngbytes::Chunk;
    const std::string palette = Chunk("PLTE", std::string("\xFF\0\0\0\xFF\0\0\0\xFF\x12\x34\x56", 12));
    const struct {
        const char* name;
        int width, depth, colourType;
        std::string row, before;
        std::vector<color_t> expected;
    } cases[] = {
        {"palette, 2 bits", 4, 2, 3, std::string("\0\x1B", 2), palette, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456}},
        {"palette with transparency", 2, 8, 3, std::string("\0\0\3", 3),
         palette + Chunk("tRNS", std::string(1, '\0')), {0xFF0000, 0x123456}},
        {"grey, 1 bit", 3, 1, 0, std::string("\0\xA0", 2), "", {0xFFFFFF, 0x000000, 0xFFFFFF}},
        {"grey and alpha", 1, 8, 4, std::string("\0\x80\0", 3), "", {0x808080}},
        {"RGB, 16 bits", 1, 16, 2, std::string("\0\x12\xFF\x34\xFF\x56\xFF", 7), "", {0x123456}},
        {"RGBA, 16 bits", 1, 16, 6, std::string("\0\xAB\0\xCD\0\xEF\0\0\0", 9), "", {0xABCDEF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = pngbytes::File(c.width, 1, c.depth, c.colourType, c.row, c.before);
        const std::string file = write("layout.png", bytes);
        PIMAGE img = newimage();
        ASSERT_EQ(getimage(img, file.c_str(), 10, 10), 0);
        ASSERT_EQ(getwidth(img), c.width);
        putimage(0, 0, img, SRCCOPY);
        for (int x = 0; x < c.width; ++x) EXPECT_EQ(getpixel(x, 0), c.expected[x]) << "pixel " << x;
        delimage(img);
    }
}

// A file may declare any size in a few bytes: the size is read from the header of each format before decoding, and
// the largest that any part of the file declares counts.
TEST_F(Pictures, TheSizeIsReadFromTheHeaderOfEachFormat) {
    const auto le16 = [](int v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    const auto le32 = [&](std::int64_t v) { return le16(static_cast<int>(v)) + le16(static_cast<int>(v >> 16)); };
    const auto be16 = [](int v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v)}; };
    const std::string gifScreen = "GIF89a" + le16(10) + le16(10) + std::string("\x80\0\0", 3) + std::string(6, '\0');
    const std::string iconDib = le32(40) + le32(5000) + le32(2 * 7000);
    const struct {
        const char* name;
        std::string bytes;
        int width, height;  // 0 x 0: no size can be read
    } cases[] = {
        {"PNG", pngbytes::Declaring(pngbytes::File(1, 1, 8, 0, std::string(2, '\0')), 37800, 37800), 37800, 37800},
        {"bitmap, top-down rows", "BM" + std::string(12, '\0') + le32(40) + le32(30000) + le32(-20000), 30000, 20000},
        {"bitmap, old header", "BM" + std::string(12, '\0') + le32(12) + le16(640) + le16(480) + le16(1) + le16(24),
         640, 480},
        {"GIF, an image larger than its screen after an extension",
         gifScreen + std::string("\x21\xF9\x04\0\0\0\0\0\x2C", 9) + le16(0) + le16(0) + le16(60000) + le16(5),
         60000, 10},
        {"JPEG, the frame after other segments",
         std::string("\xFF\xD8\xFF\xE0", 4) + be16(6) + "JFIF" + std::string("\xFF\xFF\xC2", 3) + be16(11) + "\x08" +
             be16(40000) + be16(3) + std::string(4, '\0'),
         3, 40000},
        {"icon, its bitmap's own header", std::string("\0\0\1\0", 4) + le16(1) + std::string("\x10\x10", 2) +
                                              std::string(10, '\0') + le32(22) + iconDib, 5000, 7000},
        {"cursor", std::string("\0\0\2\0", 4) + le16(1) + std::string(12, '\0') + le32(22) + iconDib, 5000, 7000},
        {"PNG cut short", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0DIHDR", 16), 0, 0},
        {"JPEG with scans before any frame", std::string("\xFF\xD8\xFF\xDA", 4) + be16(2), 0, 0},
        {"GIF that ends before its image", gifScreen + "\x3B", 0, 0},
        {"a format the kit does not read (TGA)", std::string("\0\0\x0A", 3) + std::string(9, '\0') + le16(9000), 0, 0},
        {"text", "hello", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = write("header.qel", c.bytes);
        int width = 0, height = 0;
        EXPECT_EQ(getimagesize(file.c_str(), &width, &height) == 0, c.width > 0);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// A picture larger than the window image could never be shown whole: it is refused before it is decoded, in every
// format, and the image stays as it was.
TEST_F(Pictures, APictureLargerThanTheWindowImageIsRefused) {
    const struct {
        int width, height;
        bool loads;
    } sizes[] = {{1000, 720, true}, {1001, 1, false}, {1, 721, false}};
    for (const auto& size : sizes) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_EQ(IMG_SavePNG(s, path("big.png").c_str()), 0);
        ASSERT_EQ(SDL_SaveBMP(s, path("big.bmp").c_str()), 0);
        SDL_FreeSurface(s);
        for (const char* name : {"big.png", "big.bmp"}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(size.width) + " x " + std::to_string(size.height));
            PIMAGE img = newimage();
            EXPECT_EQ(getimage(img, path(name).c_str(), 10, 10) == 0, size.loads);
            EXPECT_EQ(getwidth(img), size.loads ? size.width : 1);
            EXPECT_EQ(imagedecodes(path(name).c_str(), 1000, 720), size.loads);
            delimage(img);
        }
    }
}

// libpng reports harmless faults of a file (here a gamma chunk of the wrong length) as warnings; the picture loads
// and nothing is printed.
TEST_F(Pictures, AHarmlessFaultOfAPngFileLoadsWithoutAWordOnStandardError) {
    const std::string gamma = pngbytes::Chunk("gAMA", std::string(3, '\x01'));
    const std::string file = write("gamma.png", pngbytes::File(1, 1, 8, 2, std::string("\0\x12\x34\x56", 4), gamma));
    ::testing::internal::CaptureStderr();
    PIMAGE img = newimage();
    const int loaded = getimage(img, file.c_str(), 10, 10);
    const bool decodes = imagedecodes(file.c_str(), 1000, 720);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(decodes);
    EXPECT_EQ(printed, "");
    putimage(0, 0, img, SRCCOPY);
    EXPECT_EQ(getpixel(0, 0), 0x123456u);
    delimage(img);
}

TEST_F(Pictures, BrokenOrMissingFileLeavesOneBlackPixelAndReportsAnError) {
    {
        std::ofstream broken(path("broken.qel"), std::ios::binary);
        broken << "\x89PNG\r\n\x1a\n this is no picture";
    }
    {
        std::ofstream text(path("text.qel"), std::ios::binary);
        text << "hello";
    }
    for (const std::string& p : {path("broken.qel"), path("text.qel"), path("missing.qel"), path("")}) {
        SCOPED_TRACE(p);
        PIMAGE img = newimage();
        EXPECT_NE(getimage(img, p.c_str(), 10, 10), 0);
        ExpectOneBlackPixel(img, 500, 500);
        delimage(img);
        setbkcolor(0xFFFFFF);
        cleardevice();
    }
}

TEST_F(Pictures, CopiesAreClippedAtEveryEdgeAndAcceptNegativePositions) {
    SDL_Surface* sample = makeSample();
    ASSERT_EQ(IMG_SavePNG(sample, path("s.png").c_str()), 0);
    SDL_FreeSurface(sample);
    PIMAGE img = newimage();
    ASSERT_EQ(getimage(img, path("s.png").c_str(), 10, 10), 0);
    putimage(-2, -1, img, SRCCOPY);  // only the right half's lower rows are inside
    EXPECT_EQ(getpixel(0, 0), 0x0000FFu);
    EXPECT_EQ(getpixel(1, 0), 0x0000FFu);
    EXPECT_EQ(getpixel(0, 1), 0x00FF00u);
    EXPECT_EQ(getpixel(2, 0), 0xFFFFFFu);
    EXPECT_EQ(getpixel(0, 2), 0xFFFFFFu);
    putimage(998, 718, img, SRCCOPY);
    EXPECT_EQ(getpixel(998, 718), 0xFF0000u);
    EXPECT_EQ(getpixel(999, 719), 0xFF0000u);
    putimage(1000, 0, img, SRCCOPY);  // entirely outside: nothing happens
    putimage(-4, -3, img, SRCCOPY);
    putimage(-100000, 100000, img, SRCCOPY);
    EXPECT_EQ(countNot(0xFFFFFF, 0, 0, 1000, 720), 4 + 4);
    delimage(img);
}

// Drawing is performed only when the pixels are needed: what was drawn must show as it was when it was drawn,
// whatever happened to its picture or font since, and a frame drawn again must come out the same.
TEST_F(Pictures, AFrameShowsWhatWasDrawnEvenAfterItsPictureAndFontChanged) {
    SDL_Surface* sample = makeSample();
    ASSERT_EQ(IMG_SavePNG(sample, path("s.png").c_str()), 0);
    SDL_FreeSurface(sample);
    const auto frame = [&](PIMAGE img) {
        cleardevice();
        putimage(10, 10, img, SRCCOPY);
        setcolor(0x0000FF);
        setfont(30, 0, "宋体");
        outtextrect(100, 100, 200, 40, "数独");
    };
    PIMAGE img = newimage();
    ASSERT_EQ(getimage(img, path("s.png").c_str(), 10, 10), 0);
    frame(img);
    const int ink = count(0x0000FF, 100, 100, 200, 40);
    EXPECT_GT(ink, 50);
    EXPECT_EQ(getpixel(10, 10), 0xFF0000u);

    frame(img);
    closegraph();  // closes every font the kit opened
    EXPECT_EQ(count(0x0000FF, 100, 100, 200, 40), ink);
    initgraph(1000, 720, 0);
    setbkcolor(0xFFFFFF);
    setbkmode(TRANSPARENT);

    frame(img);
    getimage(img, path("missing.png").c_str(), 10, 10);  // fails: the image keeps its picture
    PIMAGE other = newimage();
    frame(other);
    delimage(other);  // deleted before its frame was read
    EXPECT_EQ(getpixel(10, 10), 0x000000u);  // the 1 x 1 black picture
    EXPECT_EQ(getpixel(11, 10), 0xFFFFFFu);

    frame(img);
    EXPECT_EQ(getpixel(10, 10), 0xFF0000u);  // read half-way through a frame...
    line(0, 700, 999, 700);
    EXPECT_EQ(getpixel(500, 700), 0x0000FFu);  // ...and the rest of it still drawn
    frame(img);
    EXPECT_EQ(getpixel(500, 700), 0xFFFFFFu);  // a shorter frame after a longer one
    EXPECT_EQ(count(0x0000FF, 100, 100, 200, 40), ink);
    delimage(img);
}
