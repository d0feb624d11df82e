// The solver screen: its buttons, the solve with its time, failures and their count, and the solved board.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include "ScreenFixture.h"
#include "screens/SolverScreen.h"

namespace {
// What the search gives for an empty board, row by row.
const int kEmptySolved[9][9] = {
    {1, 2, 3, 4, 5, 6, 7, 8, 9}, {4, 5, 6, 7, 8, 9, 1, 2, 3}, {7, 8, 9, 1, 2, 3, 4, 5, 6},
    {2, 1, 4, 3, 6, 5, 8, 9, 7}, {3, 6, 5, 8, 9, 7, 2, 1, 4}, {8, 9, 7, 2, 1, 4, 3, 6, 5},
    {5, 3, 1, 6, 4, 2, 9, 7, 8}, {6, 4, 2, 9, 7, 8, 5, 3, 1}, {9, 7, 8, 5, 3, 1, 6, 4, 2},
};

const char kSolvedPrefix[] = "o(*￣▽￣*)解出来了！\n求解时长为";

class SolverScreenTest : public ScreenTest {
protected:
    static void Solve(SolverScreen& screen) {
        Down(850, 325);
        screen.step();
    }
    static void ClearAll(SolverScreen& screen) {
        Down(850, 425);
        screen.step();
    }
    // The seconds of a "solved" message, or -1 when the text has another form.
    static double ShownSeconds(const SolverScreen& screen) {
        const std::string text = screen.Text();
        if (text.rfind(kSolvedPrefix, 0) != 0) return -1;
        const std::string rest = text.substr(std::strlen(kSolvedPrefix));
        const std::size_t dot = rest.find('.');
        if (dot == std::string::npos || rest.substr(dot + 5) != "秒") return -1;
        return std::stod(rest.substr(0, dot + 5));
    }
    // Every cell shows the digit of the solution in the screen's picture.
    static void ExpectSolutionDrawn(const SolverScreen& screen) {
        for (int p = 0; p < 9; ++p)
            for (int q = 0; q < 9; ++q) EXPECT_EQ(CellDigit(p, q), screen.Solution()[q * 9 + p]) << p << "," << q;
    }
    // The solution is `grid`, row by row, and every cell shows it.
    static void ExpectSolvedAs(const SolverScreen& screen, const int (&grid)[9][9]) {
        for (int p = 0; p < 9; ++p)
            for (int q = 0; q < 9; ++q) {
                EXPECT_EQ(screen.Solution()[q * 9 + p], grid[p][q]);
                EXPECT_EQ(CellDigit(p, q), grid[p][q]);
            }
    }
};

TEST_F(SolverScreenTest, AnEmptyBoardIsSolvedAndDrawnInFull) {
    SolverScreen screen;
    Solve(screen);
    ASSERT_EQ(screen.Result(), SolverScreen::kSolved);
    ExpectSolvedAs(screen, kEmptySolved);
    EXPECT_GE(ShownSeconds(screen), 0.0) << screen.Text();
    EXPECT_EQ(screen.Editor().s1.size, 0);  // the working board is not changed
    screen.step();                          // and the message stays from frame to frame
    EXPECT_EQ(screen.Result(), SolverScreen::kSolved);
    EXPECT_EQ(CellDigit(8, 8), 2);
}

// A scripted clock: the solve reads it twice, and the shown seconds keep the part below a millisecond.
std::chrono::steady_clock::time_point scriptedNow;
std::chrono::microseconds scriptedStep{0};
std::chrono::steady_clock::time_point Scripted() {
    const auto now = scriptedNow;
    scriptedNow += scriptedStep;
    return now;
}

TEST_F(SolverScreenTest, TheTimeIsShownInSecondsWithTheMicroseconds) {
    struct Case {
        long long micros;
        const char* shown;
    };
    const Case cases[] = {{0, "0.0000"}, {40, "0.0000"}, {60, "0.0001"}, {1234, "0.0012"}, {2500001, "2.5000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.micros);
        scriptedStep = std::chrono::microseconds(c.micros);
        SolverScreen::Now = &Scripted;  // the fixture puts the real clock back
        SolverScreen screen;
        Solve(screen);
        EXPECT_EQ(screen.Text(), std::string(kSolvedPrefix) + c.shown + "秒");
    }
}

// With the real clock the shown time lies within the frame that solved.
TEST_F(SolverScreenTest, TheShownTimeIsTheSolvesOwn) {
    const char* puzzle =
        "000000010"
        "400000000"
        "020000000"
        "000050407"
        "008000300"
        "001090000"
        "300400200"
        "050100000"
        "000806000";
    SolverScreen screen;
    for (int k = 0; k < 81; ++k)
        if (puzzle[k] != '0') Type(screen, k / 9, k % 9, puzzle[k] - '0');
    const auto before = std::chrono::steady_clock::now();
    Solve(screen);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    ASSERT_EQ(screen.Result(), SolverScreen::kSolved);
    const double shown = ShownSeconds(screen);
    EXPECT_GE(shown, 0.0) << screen.Text();
    EXPECT_LE(shown, wall + 0.00005) << screen.Text();
    for (int k = 0; k < 81; ++k)
        if (puzzle[k] != '0') { EXPECT_EQ(screen.Solution()[(k % 9) * 9 + k / 9], puzzle[k] - '0'); }
}

TEST_F(SolverScreenTest, ConflictsAndBoardsWithoutCompletionCountFailures) {
    struct Tile {
        int row, col, digit;
    };
    struct Case {
        const char* name;
        std::vector<Tile> tiles;
    };
    std::vector<Tile> noCompletion;
    for (int c = 0; c < 8; ++c) noCompletion.push_back({0, c, c + 1});
    noCompletion.push_back({1, 8, 9});
    const Case cases[] = {
        {"row", {{0, 0, 5}, {0, 8, 5}}},
        {"column", {{0, 3, 2}, {8, 3, 2}}},
        {"box", {{3, 3, 9}, {5, 5, 9}}},
        {"no completion", noCompletion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolverScreen screen;
        for (const Tile& t : c.tiles) Type(screen, t.row, t.col, t.digit);
        Solve(screen);
        EXPECT_EQ(screen.Result(), SolverScreen::kFailed);
        EXPECT_STREQ(screen.Text(), "(￣_￣|||)无解1次！");
        Solve(screen);
        EXPECT_STREQ(screen.Text(), "(￣_￣|||)无解2次！");
        EXPECT_EQ(CellDigit(4, 4), 0);  // no solved board behind a failure

        ClearAll(screen);  // the count survives a clear
        EXPECT_EQ(screen.Result(), SolverScreen::kNothingShown);
        EXPECT_STREQ(screen.Text(), "");
        for (const Tile& t : c.tiles) Type(screen, t.row, t.col, t.digit);
        Solve(screen);
        EXPECT_EQ(screen.WrongTimes(), 3);
        EXPECT_STREQ(screen.Text(), "(￣_￣|||)无解3次！");
    }
    SolverScreen next;  // and starts again on the next visit
    Type(next, 0, 0, 1);
    Type(next, 0, 1, 1);
    Solve(next);
    EXPECT_STREQ(next.Text(), "(￣_￣|||)无解1次！");
}

TEST_F(SolverScreenTest, TheSolvedBoardStaysUnderNewTilesUntilTheNextSolve) {
    SolverScreen screen;
    Solve(screen);
    ASSERT_EQ(screen.Result(), SolverScreen::kSolved);
    Type(screen, 0, 0, 9);  // not the solved digit: the player's tile lies on top
    EXPECT_EQ(CellDigit(0, 0), 9);
    EXPECT_EQ(CellDigit(0, 1), 2);
    EXPECT_EQ(screen.Solution()[0], 1);

    Solve(screen);  // solves the board as it now stands
    ASSERT_EQ(screen.Result(), SolverScreen::kSolved);
    EXPECT_EQ(screen.Solution()[0], 9);
    ExpectSolutionDrawn(screen);

    Type(screen, 0, 8, 9);  // a clash: failure, and the solved board is gone
    Solve(screen);
    EXPECT_EQ(screen.Result(), SolverScreen::kFailed);
    EXPECT_EQ(CellDigit(0, 0), 9);
    EXPECT_EQ(CellDigit(0, 8), 9);
    EXPECT_EQ(CellDigit(0, 1), 0);
    EXPECT_EQ(CellDigit(5, 5), 0);
}

TEST_F(SolverScreenTest, ABoardWithAReplacedDigitIsSolved) {
    // The 1 dropped first on (0, 0) and replaced by a 2 must not keep every cell of row 0, column 0 and
    // box 0 from taking a 1.
    SolverScreen screen;
    Drop(screen, 1, 125, 225);
    Drop(screen, 2, 125, 225);
    Type(screen, 4, 4, 1);
    Solve(screen);
    ASSERT_EQ(screen.Result(), SolverScreen::kSolved) << screen.Text();
    EXPECT_EQ(screen.Solution()[0], 2);
    EXPECT_EQ(screen.Solution()[4 * 9 + 4], 1);
    bool oneInRow0 = false;
    for (int q = 0; q < 9; ++q) oneInRow0 = oneInRow0 || screen.Solution()[q * 9] == 1;
    EXPECT_TRUE(oneInRow0);
    ExpectSolutionDrawn(screen);
}

TEST_F(SolverScreenTest, AFullCorrectBoardIsAcceptedUnchanged) {
    // A grid that obeys the rules but is not the one the search finds for an empty board.
    const int grid[9][9] = {
        {9, 7, 8, 3, 1, 2, 6, 4, 5}, {3, 1, 2, 6, 4, 5, 9, 7, 8}, {6, 4, 5, 9, 7, 8, 3, 1, 2},
        {7, 8, 9, 1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {4, 5, 6, 7, 8, 9, 1, 2, 3},
        {8, 9, 7, 2, 3, 1, 5, 6, 4}, {2, 3, 1, 5, 6, 4, 8, 9, 7}, {5, 6, 4, 8, 9, 7, 2, 3, 1},
    };
    SolverScreen screen;
    for (int p = 0; p < 9; ++p)
        for (int q = 0; q < 9; ++q) Type(screen, p, q, grid[p][q]);
    Solve(screen);
    ASSERT_EQ(screen.Result(), SolverScreen::kSolved);
    ExpectSolvedAs(screen, grid);
}

TEST_F(SolverScreenTest, ButtonHitBoxes) {
    enum Action { kNothing, kLeave, kSolve, kClear };
    struct Case {
        int x, y;
        Action action;
    };
    const Case cases[] = {
        {700, 500, kLeave}, {1000, 550, kLeave}, {850, 525, kLeave}, {699, 525, kNothing},
        {850, 551, kNothing}, {850, 499, kNothing}, {700, 300, kSolve}, {1000, 350, kSolve},
        {699, 300, kNothing}, {850, 351, kNothing}, {700, 400, kClear}, {1000, 450, kClear},
        {850, 399, kNothing}, {850, 451, kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "press at " << c.x << "," << c.y);
        SolverScreen screen;
        Type(screen, 0, 0, 1);
        Type(screen, 0, 1, 1);
        Solve(screen);  // a failure shown, so that a clear shows
        Down(c.x, c.y, 4);  // the middle button acts like the left one
        EXPECT_EQ(screen.step(), c.action != kLeave);
        EXPECT_EQ(screen.WrongTimes(), c.action == kSolve ? 2 : 1);
        EXPECT_EQ(screen.Result(), c.action == kClear ? SolverScreen::kNothingShown : SolverScreen::kFailed);
        EXPECT_EQ(screen.Editor().s1.size, c.action == kClear ? 0 : 2);
    }
}

TEST_F(SolverScreenTest, ReleasesOverTheButtonsMoveTheSelectionOffTheBoard) {
    SolverScreen screen;
    Type(screen, 3, 3, 4);
    Down(850, 325);
    Up(850, 325);  // the release of the solve click: row 2, column 15
    Drain(screen);
    EXPECT_EQ(screen.Editor().currentCol, 15);
    Key('5');
    screen.step();
    EXPECT_EQ(screen.Editor().s1.size, 1);
}
}  // namespace
