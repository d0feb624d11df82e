// The playing screens' tests: the tile pictures to recognise digits by, input helpers and board comparisons.
#include "ScreenFixture.h"

#include <array>
#include <cstring>

#include "screens/AssetFiles.h"
#include "screens/ChallengeScreen.h"
#include "screens/SolverScreen.h"

namespace {
// Slot 0 stays empty so that a digit is its own index; the pictures are loaded once and shared by
// every test of the run.
std::array<PIMAGE, 10> tiles{};
std::array<std::vector<color_t>, 10> tilePixels;
int tileW = 0;
int tileH = 0;
// The screens' clocks as a test found them.
decltype(SolverScreen::Now) solverClock = nullptr;
decltype(ChallengeScreen::Now) challengeClock = nullptr;
}  // namespace

void ScreenTest::SetUpTestSuite() {
    // The static's initialiser runs once per process, though gtest calls this function for each
    // suite built on the fixture.
    static const bool ready = [] {
        StartHeadless();
        for (int k = 1; k <= 9; ++k) {
            tiles[k] = newimage();
            getimage(tiles[k], kAssetFiles[k], 10, 10);
        }
        tileW = getwidth(tiles[1]);
        tileH = getheight(tiles[1]);
        // Each tile is drawn and read back from the window, so DigitAt compares like with like.
        // All nine are read at tile 1's size.
        for (int k = 1; k <= 9; ++k) {
            cleardevice();
            putimage(0, 0, tiles[k], SRCCOPY);
            tilePixels[k] = Region(0, 0, tileW, tileH);
        }
        cleardevice();
        return true;
    }();
    (void)ready;
}

void ScreenTest::SetUp() {
    HeadlessTest::SetUp();
    headless::set_mousepos(0, 0);
    // Saved ahead of the assertions below: when one fails, gtest skips the test body but still
    // runs TearDown, which writes these values back.
    savedCreateNum = CreateNum;
    solverClock = SolverScreen::Now;
    challengeClock = ChallengeScreen::Now;
    // The tiles must tell their digits apart for the pixel checks to mean anything.
    ASSERT_GT(tileW, 1);
    for (int a = 1; a <= 9; ++a)
        for (int b = a + 1; b <= 9; ++b) ASSERT_NE(tilePixels[a], tilePixels[b]) << a << " " << b;
}

void ScreenTest::TearDown() {
    HeadlessTest::TearDown();
    CreateNum = savedCreateNum;
    SolverScreen::Now = solverClock;
    ChallengeScreen::Now = challengeClock;
}

void ScreenTest::Down(int x, int y, unsigned int button) { Push(mouse_msg_down, x, y, button); }
void ScreenTest::Up(int x, int y, unsigned int button) { Push(mouse_msg_up, x, y, button); }
void ScreenTest::Move(int x, int y) { Push(mouse_msg_move, x, y); }

// The match is exact: a tile one pixel off, or partly covered by another, normally gives 0, just
// as an empty cell does.
int ScreenTest::DigitAt(int x, int y) {
    const std::vector<color_t> here = Region(x, y, tileW, tileH);
    for (int k = 1; k <= 9; ++k)
        if (here == tilePixels[k]) return k;
    return 0;
}

PIMAGE ScreenTest::TilePicture(int digit) { return tiles[digit]; }

bool SameDigits(const Sudoku& a, const Sudoku& b) {
    return std::memcmp(a.num, b.num, sizeof a.num) == 0 && a.size == b.size;
}

// Kept apart from SameDigits because marks can depend on the order of inserts: a replaced digit
// may leave boards with equal digits but different marks.
bool SameMarks(const Sudoku& a, const Sudoku& b) {
    return std::memcmp(a.countRow, b.countRow, sizeof a.countRow) == 0 &&
           std::memcmp(a.countCol, b.countCol, sizeof a.countCol) == 0 &&
           std::memcmp(a.countGe, b.countGe, sizeof a.countGe) == 0;
}
