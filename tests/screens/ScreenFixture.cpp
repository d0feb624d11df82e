// The headless window image, input helpers and tile recognition shared by the screen tests.
#include "ScreenFixture.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {
std::array<PIMAGE, 10> tiles{};
std::array<std::vector<color_t>, 10> tilePixels;
int tileW = 0;
int tileH = 0;

std::vector<color_t> Block(int x, int y, int w, int h) {
    std::vector<color_t> out;
    out.reserve(static_cast<std::size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.push_back(getpixel(x + i, y + j));
    return out;
}
}  // namespace

void ScreenTest::SetUpTestSuite() {
    static const bool ready = [] {
        headless::enable();
        initgraph(1000, 720, 0);
        setbkcolor(0xFFFFFF);
        setbkmode(TRANSPARENT);
        addfontresource("Source/qel.ttf");
        setcolor(0x000000);
        setfont(25, 0, "方正喵呜体");
        char name[32];
        for (int k = 1; k <= 9; ++k) {
            std::snprintf(name, sizeof name, "Source/ext%d.qel", k);
            tiles[k] = newimage();
            getimage(tiles[k], name, 10, 10);
        }
        tileW = getwidth(tiles[1]);
        tileH = getheight(tiles[1]);
        for (int k = 1; k <= 9; ++k) {
            cleardevice();
            putimage(0, 0, tiles[k], SRCCOPY);
            tilePixels[k] = Block(0, 0, tileW, tileH);
        }
        cleardevice();
        return true;
    }();
    (void)ready;
}

void ScreenTest::SetUp() {
    headless::reset_input();
    headless::set_mousepos(0, 0);
    savedCreateNum = CreateNum;
    // The tiles must tell their digits apart for the pixel checks to mean anything.
    ASSERT_GT(tileW, 1);
    for (int a = 1; a <= 9; ++a)
        for (int b = a + 1; b <= 9; ++b) ASSERT_NE(tilePixels[a], tilePixels[b]) << a << " " << b;
}

void ScreenTest::TearDown() {
    headless::reset_input();
    CreateNum = savedCreateNum;
}

void ScreenTest::Down(int x, int y, unsigned int button) {
    headless::push_mouse(mouse_msg{x, y, mouse_msg_down, button, 0});
}
void ScreenTest::Up(int x, int y, unsigned int button) {
    headless::push_mouse(mouse_msg{x, y, mouse_msg_up, button, 0});
}
void ScreenTest::Move(int x, int y) { headless::push_mouse(mouse_msg{x, y, mouse_msg_move, 0, 0}); }

int ScreenTest::DigitAt(int x, int y) {
    const std::vector<color_t> here = Block(x, y, tileW, tileH);
    for (int k = 1; k <= 9; ++k)
        if (here == tilePixels[k]) return k;
    return 0;
}

std::vector<color_t> ScreenTest::Snapshot() { return Block(0, 0, 1000, 720); }

PIMAGE ScreenTest::TilePicture(int digit) { return tiles[digit]; }

bool SameDigits(const Sudoku& a, const Sudoku& b) {
    return std::memcmp(a.num, b.num, sizeof a.num) == 0 && a.size == b.size;
}

bool SameMarks(const Sudoku& a, const Sudoku& b) {
    return std::memcmp(a.countRow, b.countRow, sizeof a.countRow) == 0 &&
           std::memcmp(a.countCol, b.countCol, sizeof a.countCol) == 0 &&
           std::memcmp(a.countGe, b.countGe, sizeof a.countGe) == 0;
}
