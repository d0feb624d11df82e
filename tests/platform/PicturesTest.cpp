// Pictures: loading by content in each format, failures that leave the image 1 x 1 black, and clipped copies.
#include <SDL.h>
#include <SDL_image.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "Fixture.h"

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
