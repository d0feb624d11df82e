// The challenge screen: generating, the computer's solution, verdicts, the counters and the clue picture.
#include <chrono>
#include <cstdio>
#include <string>
#include "ScreenFixture.h"
#include "screens/ChallengeScreen.h"

namespace {
class ChallengeScreenTest : public ScreenTest {
protected:
    static void Press(ChallengeScreen& screen, int x, int y) {
        Down(x, y);
        screen.step();
    }
    static void Verdict(ChallengeScreen& screen) { Press(screen, 760, 325); }
    static void Generate(ChallengeScreen& screen) { Press(screen, 760, 395); }
    static void ShowSolution(ChallengeScreen& screen) { Press(screen, 760, 465); }
    static void ClearAll(ChallengeScreen& screen) { Press(screen, 760, 535); }

    // Types the answer's digit into every empty cell, one cell a frame.
    static void FillIn(ChallengeScreen& screen) {
        const Sudoku puzzle = screen.Editor().s1;
        for (int p = 0; p < 9; ++p)
            for (int q = 0; q < 9; ++q)
                if (puzzle.num[p][q] == 0) Type(screen, p, q, screen.Answer().num[p][q]);
    }
    static int EmptyCells(const Sudoku& s) {
        int empty = 0;
        for (const auto& row : s.num)
            for (int d : row) empty += d == 0;
        return empty;
    }
    static std::string CounterFor(int times) {
        char text[128];
        std::snprintf(text, sizeof text, "你已成功做出%d道题\n继续加油哦！", times);
        return text;
    }
};

TEST_F(ChallengeScreenTest, AGeneratedPuzzleIsShownOnePixelUpAndLeft) {
    CreateNum = 80;
    ChallengeScreen screen;
    screen.step();
    EXPECT_EQ(screen.Counter(), CounterFor(ChallengeScreen::CorrectTimes));
    EXPECT_EQ(screen.Result(), ChallengeScreen::kNothingShown);
    Type(screen, 0, 0, 3);  // tiles placed before a new puzzle are gone with it
    Generate(screen);
    ASSERT_EQ(screen.Result(), ChallengeScreen::kGenerated);
    EXPECT_TRUE(screen.NextOne());
    EXPECT_STREQ(screen.Text(), "o(*￣▽￣*)\n题目已经生成了哦！");
    const Sudoku& s1 = screen.Editor().s1;
    EXPECT_EQ(s1.size, 80);
    EXPECT_EQ(EmptyCells(s1), 1);
    EXPECT_TRUE(screen.Editor().Tiles().empty());
    EXPECT_EQ(screen.Editor().currentRow, 0);  // the selection stays
    for (int p = 0; p < 9; ++p)
        for (int q = 0; q < 9; ++q) {
            EXPECT_EQ(screen.Shown()[q * 9 + p], s1.num[p][q]);
            EXPECT_EQ(ClueDigit(p, q), s1.num[p][q]) << p << "," << q;
            if (s1.num[p][q] != 0) {
                EXPECT_EQ(CellDigit(p, q), 0);  // not where a placed tile stands
                EXPECT_EQ(screen.Answer().num[p][q], s1.num[p][q]);
            }
        }
    EXPECT_TRUE(screen.Answer().IsNotWrong());
    EXPECT_EQ(EmptyCells(screen.Answer()), 0);
}

TEST_F(ChallengeScreenTest, VerdictsAndTheCounters) {
    CreateNum = 80;
    const int before = ChallengeScreen::CorrectTimes;
    ChallengeScreen screen;
    Verdict(screen);  // no puzzle in this visit: nothing
    EXPECT_EQ(screen.Result(), ChallengeScreen::kNothingShown);
    Generate(screen);
    Verdict(screen);  // one cell still empty
    EXPECT_EQ(screen.Result(), ChallengeScreen::kWrong);
    EXPECT_STREQ(screen.Text(), "o(*￣▽￣*)下次加油哦\n你的答案是错误的！");
    EXPECT_EQ(ClueDigit(4, 4), screen.Editor().s1.num[4][4] ? screen.Editor().s1.num[4][4] : 0);
    FillIn(screen);
    Verdict(screen);
    EXPECT_EQ(screen.Result(), ChallengeScreen::kCorrect);
    EXPECT_STREQ(screen.Text(), "o(*￣▽￣*)太棒了！\n成功解出这个数独！");
    EXPECT_FALSE(screen.NextOne());
    EXPECT_EQ(ChallengeScreen::CorrectTimes, before + 1);
    EXPECT_EQ(CreateNum, 79);
    EXPECT_EQ(screen.Counter(), CounterFor(before));  // the counter is drawn before the press is taken
    screen.step();
    EXPECT_EQ(screen.Counter(), CounterFor(before + 1));
    Verdict(screen);  // a puzzle counts once
    EXPECT_EQ(ChallengeScreen::CorrectTimes, before + 1);
    EXPECT_EQ(CreateNum, 79);

    Generate(screen);  // the next puzzle keeps one clue less
    EXPECT_EQ(screen.Editor().s1.size, 79);
    Down(995, 630);  // leaving keeps both counters
    EXPECT_FALSE(screen.step());

    ChallengeScreen again;
    again.step();
    EXPECT_EQ(again.Counter(), CounterFor(before + 1));
    EXPECT_FALSE(again.NextOne());
    EXPECT_EQ(again.Editor().s1.size, 0);
    Generate(again);
    EXPECT_EQ(again.Editor().s1.size, 79);
}

TEST_F(ChallengeScreenTest, TheComputersSolutionOnlyRightAfterGenerating) {
    CreateNum = 75;
    ChallengeScreen screen;
    ShowSolution(screen);  // nothing generated
    EXPECT_EQ(screen.Result(), ChallengeScreen::kNothingShown);
    ChallengeScreen::Now = [] {  // the fixture puts the real clock back
        static auto now = std::chrono::steady_clock::time_point{};
        const auto t = now;
        now += std::chrono::microseconds(1260);
        return t;
    };
    Generate(screen);
    // One right digit typed before: it vanishes from the screen but stays in the board.
    int row = 0, col = 0;
    while (screen.Editor().s1.num[row][col] != 0) {
        if (++col == 9) col = 0, ++row;
    }
    Type(screen, row, col, screen.Answer().num[row][col]);
    ShowSolution(screen);
    ASSERT_EQ(screen.Result(), ChallengeScreen::kSolutionShown);
    EXPECT_TRUE(screen.Editor().Tiles().empty());
    EXPECT_EQ(screen.Editor().s1.num[row][col], screen.Answer().num[row][col]);
    EXPECT_TRUE(screen.NextOne());
    EXPECT_STREQ(screen.Text(), "o(*￣▽￣*)解出来了！\n求解时长为0.0013秒");  // the solve made at generation
    for (int p = 0; p < 9; ++p)
        for (int q = 0; q < 9; ++q) {
            EXPECT_EQ(screen.Shown()[q * 9 + p], screen.Answer().num[p][q]);
            EXPECT_EQ(CellDigit(p, q), screen.Answer().num[p][q]);  // where placed tiles stand
        }
    ShowSolution(screen);  // only once
    EXPECT_EQ(screen.Result(), ChallengeScreen::kSolutionShown);

    Verdict(screen);  // the puzzle is still waiting; the board is not full
    EXPECT_EQ(screen.Result(), ChallengeScreen::kWrong);
    // State 4 after the solution: the whole solution, now one pixel up and left.
    EXPECT_EQ(ClueDigit(8, 8), screen.Answer().num[8][8]);
    ShowSolution(screen);
    EXPECT_EQ(screen.Result(), ChallengeScreen::kWrong);
    FillIn(screen);
    Verdict(screen);
    EXPECT_EQ(screen.Result(), ChallengeScreen::kCorrect);
    ShowSolution(screen);
    EXPECT_EQ(screen.Result(), ChallengeScreen::kCorrect);
}

TEST_F(ChallengeScreenTest, ClearingEmptiesThePuzzleButKeepsItWaiting) {
    CreateNum = 80;
    const int before = ChallengeScreen::CorrectTimes;
    ChallengeScreen screen;
    Generate(screen);
    const Sudoku answer = screen.Answer();
    ClearAll(screen);
    EXPECT_EQ(screen.Result(), ChallengeScreen::kNothingShown);
    EXPECT_TRUE(screen.NextOne());
    EXPECT_EQ(screen.Editor().s1.size, 0);
    EXPECT_EQ(ClueDigit(4, 4), 0);
    Verdict(screen);  // empty board: nothing
    EXPECT_EQ(screen.Result(), ChallengeScreen::kNothingShown);
    ShowSolution(screen);  // not right after generating any more
    EXPECT_EQ(screen.Result(), ChallengeScreen::kNothingShown);
    Type(screen, 0, 0, answer.num[0][0]);
    Verdict(screen);
    EXPECT_EQ(screen.Result(), ChallengeScreen::kWrong);
    for (int p = 0; p < 9; ++p)
        for (int q = 0; q < 9; ++q)
            if (p || q) Type(screen, p, q, answer.num[p][q]);
    Verdict(screen);
    EXPECT_EQ(screen.Result(), ChallengeScreen::kCorrect);
    EXPECT_EQ(ChallengeScreen::CorrectTimes, before + 1);
}

TEST_F(ChallengeScreenTest, TilesOnCluesReplaceThemAndAChangedFullBoardCanBeCorrect) {
    CreateNum = 81;  // the full grid, so that the player's changes make the whole board
    ChallengeScreen screen;
    Generate(screen);
    const Sudoku grid = screen.Editor().s1;
    // Swapping two digits everywhere keeps the grid valid; every swap overwrites a clue.
    for (int p = 0; p < 9; ++p)
        for (int q = 0; q < 9; ++q) {
            const int d = grid.num[p][q];
            if (d == 1 || d == 2) Type(screen, p, q, 3 - d);
        }
    EXPECT_EQ(screen.Editor().s1.num[0][0], grid.num[0][0] <= 2 ? 3 - grid.num[0][0] : grid.num[0][0]);
    for (int p = 0; p < 9; ++p)
        for (int q = 0; q < 9; ++q)
            if (grid.num[p][q] <= 2) { EXPECT_EQ(CellDigit(p, q), 3 - grid.num[p][q]); }
    Verdict(screen);
    EXPECT_EQ(screen.Result(), ChallengeScreen::kCorrect);
    EXPECT_EQ(CreateNum, 80);
}

// The 80th correct verdict of a run of 80 brings the clue count back to 80; puzzles keep 80, 79, ..., 1 clues.
TEST_F(ChallengeScreenTest, EightyCorrectVerdictsWrapTheClueCount) {
    CreateNum = 80;
    const int before = ChallengeScreen::CorrectTimes;
    ChallengeScreen screen;
    for (int k = 0; k < 80; ++k) {
        Generate(screen);
        ASSERT_EQ(screen.Editor().s1.size, 80 - k);
        ASSERT_EQ(EmptyCells(screen.Editor().s1), k + 1);
        FillIn(screen);
        Verdict(screen);
        ASSERT_EQ(screen.Result(), ChallengeScreen::kCorrect) << "puzzle " << k;
        EXPECT_EQ(CreateNum, k == 79 ? 80 : 79 - k);
    }
    EXPECT_EQ(ChallengeScreen::CorrectTimes, before + 80);
    Generate(screen);
    EXPECT_EQ(screen.Editor().s1.size, 80);
}

TEST_F(ChallengeScreenTest, ButtonHitBoxesAreNarrowerThanTheLabels) {
    struct Case {
        int x, y;
        ChallengeScreen::ResultCode result;  // after the press, from kGenerated
        bool stays;
    };
    using enum ChallengeScreen::ResultCode;
    const Case cases[] = {
        {695, 580, kGenerated, false}, {995, 630, kGenerated, false}, {996, 600, kGenerated, true},
        {694, 600, kGenerated, true}, {695, 510, kNothingShown, true}, {995, 560, kNothingShown, true},
        {996, 530, kGenerated, true}, {695, 440, kSolutionShown, true}, {845, 490, kSolutionShown, true},
        {846, 460, kGenerated, true}, {695, 370, kGenerated, true}, {845, 420, kGenerated, true},
        {695, 300, kWrong, true}, {845, 350, kWrong, true}, {846, 325, kGenerated, true},
        {760, 299, kGenerated, true},
    };
    CreateNum = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "press at " << c.x << "," << c.y);
        ChallengeScreen screen;
        Generate(screen);
        Down(c.x, c.y, 2);
        EXPECT_EQ(screen.step(), c.stays);
        EXPECT_EQ(screen.Result(), c.result);
    }
}
}  // namespace
