// The depth-first search and SolveSudoku: the known boards, what each leaves in `result`, and the golden answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTestKit.h"
#include "engine/FillState.h"
#include "engine/LeastCompletion.h"
#include "engine/Sudoku.h"

namespace {

using enginetest::Board;
using enginetest::Digits;
using enginetest::SameBoard;

constexpr const char* kEmptySolved =
    "123456789456789123789123456214365897365897214897214365531642978642978531978531642";

// Runs InitDfs and Dfs as the plain search does, and SolveSudoku, and expects the same result.
Sudoku SolveBothWays(const Sudoku& board, bool expected) {
    Sudoku plain = board;
    plain.InitDfs();
    EXPECT_EQ(plain.Dfs(), expected);
    Sudoku fast, clausal;
    EXPECT_EQ(SolveSudoku(board, fast), expected);
    EXPECT_TRUE(SameBoard(plain, fast));
    long nodes = 0;  // the clause search alone
    EXPECT_EQ(kelvora::SolveWithBudgets(board, clausal, nodes, 0, 0), expected);
    EXPECT_TRUE(SameBoard(plain, clausal));
    return fast;
}

TEST(Search, EmptyBoardIsFilledInIndexOrder) {
    Sudoku board;
    board.InitDfs();
    for (int k = 0; k < 81; ++k) EXPECT_EQ(board.count_max[k], 0);
    const Sudoku out = SolveBothWays(Sudoku(), true);
    EXPECT_EQ(Digits(out), kEmptySolved);
    for (int k = 0; k < 81; ++k) EXPECT_EQ(out.count_max[k], -1);
    EXPECT_EQ(out.size, 0) << "the search never counts what it fills";
    EXPECT_FALSE(out.IsOK()) << "so the result is not judged complete";
}

TEST(Search, ThreeDigitsInTheLastBoxRankTheCells) {
    Sudoku board;
    board.Insert(6, 6, 1);
    board.Insert(7, 7, 2);
    board.Insert(8, 8, 3);
    Sudoku ranked = board;
    ranked.InitDfs();
    for (int k = 0; k < 81; ++k) {
        const int r = k / 9, c = k % 9;
        int want = 0;
        if (board.num[r][c] != 0) want = -1;
        else if (r >= 6 && c >= 6) want = 3;
        else if (r >= 6 || c >= 6) want = 1;
        EXPECT_EQ(ranked.count_max[k], want) << k;
    }
    EXPECT_EQ(ranked.count3[61], 3);
    EXPECT_EQ(ranked.countx[61], 1);
    const Sudoku out = SolveBothWays(board, true);
    EXPECT_EQ(Digits(out), "368597214792814356514632789975268431841973562623451978236789145189345627457126893");
}

TEST(Search, CompleteBoardComesBackUnchanged) {
    const Sudoku board = Board("534678912672195348198342567859761423426853791713924856961537284287419635345286179");
    const Sudoku out = SolveBothWays(board, true);
    Sudoku expected = board;
    expected.InitDfs();
    EXPECT_TRUE(SameBoard(out, expected));
}

TEST(Search, ACellWithNoDigitLeftFailsAtOnce) {
    const Sudoku board = Board("123456780000000009000000000000000000000000000000000000000000000000000000000000000");
    EXPECT_TRUE(board.IsNotWrong());
    const Sudoku out = SolveBothWays(board, false);
    Sudoku expected = board;
    expected.InitDfs();
    EXPECT_EQ(expected.count_max[8], 8);
    EXPECT_TRUE(SameBoard(out, expected)) << "after false: digits, flags and tables as InitDfs left them";
}

TEST(Search, TheCallersBoardIsNotTouchedAndSizeIsKept) {
    const Sudoku board = Board("530070000600195000098000060800060003400803001700020006060000280000419005000080079");
    ASSERT_EQ(board.size, 30);
    const Sudoku before = board;
    Sudoku out;
    ASSERT_TRUE(SolveSudoku(board, out));
    EXPECT_EQ(out.size, 30);
    EXPECT_TRUE(SameBoard(board, before));
    for (int k = 0; k < 81; ++k)
        if (board.num[k / 9][k % 9] != 0) { EXPECT_EQ(out.num[k / 9][k % 9], board.num[k / 9][k % 9]); }
    for (int r = 0; r < 9; ++r)
        for (int d = 1; d <= 9; ++d) EXPECT_TRUE(out.countRow[r][d] && out.countCol[r][d] && out.countGe[r][d]);
}

// The solve works on flags, not digits: a digit unmarked by hand may be used again, and a digit
// marked by hand is kept out although no cell holds it.
TEST(Search, FlagsDecideWhatMayGoWhere) {
    // A solved grid with its first two cells (5 and 3) emptied again.
    const Sudoku open = Board("004678912672195348198342567859761423426853791713924856961537284287419635345286179");
    EXPECT_EQ(Digits(SolveBothWays(open, true)).substr(0, 3), "534");

    Sudoku unmarked = open;  // 4 stands at (0,2) and (4,0), but nothing says so
    unmarked.countRow[0][4] = unmarked.countCol[0][4] = unmarked.countGe[0][4] = false;
    EXPECT_EQ(Digits(SolveBothWays(unmarked, true)).substr(0, 3), "434");

    Sudoku marked = open;  // 3 is nowhere in row 0, but marked there
    marked.countRow[0][3] = true;
    SolveBothWays(marked, false);
}

// The counting bound proves a board has no completion by weights in whole units. A weight that a
// basis gone astray made huge, or not a number, must be refused, not rounded: in whole units it
// overflowed, and the sum of a proof's weights went below the pending cells on a state with
// completions.
TEST(Search, TheBoundRefusesWeightsItCannotAddUp) {
    using kelvora::fill::kMostWeight;
    using kelvora::fill::kShareUnit;
    using kelvora::fill::WholeWeight;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        double weight;
        std::int64_t whole;
    } cases[] = {
        {0.5, kShareUnit / 2},   {1.0 / 3, kShareUnit / 3},
        {1.0, kShareUnit},       {0.0, 0},
        {-0.25, 0},              {kMostWeight, static_cast<std::int64_t>(kMostWeight) * kShareUnit},
        {2.7e22, -1},            {-2.7e22, -1},
        {kInf, -1},              {std::numeric_limits<double>::quiet_NaN(), -1},
    };
    for (const auto& c : cases) EXPECT_EQ(WholeWeight(c.weight), c.whole) << c.weight;
}

// Each digit's layouts at most one cell a row, column and box, and one in every tight unit that
// lacks it; the heaviest, found band by band, must be the heaviest of all: a lighter one would let
// the layout bound refute states that have completions. Checked against every layout, listed row by
// row, under weights of both signs, on random states whose units have spare digits.
TEST(Search, TheHeaviestLayoutIsTheHeaviestOfAll) {
    using namespace kelvora::fill;
    std::mt19937 rng(4242);
    int states = 0, withMusts = 0;
    for (int trial = 0; trial < 400 && states < 120; ++trial) {
        kelvora::FillProblem problem{};
        for (int k = 0; k < 81; ++k) {
            problem.open[k] = rng() % 5 != 0;
            for (int d = 0; d < 9; ++d)
                if (problem.open[k] && rng() % 3 != 0) problem.allowed[k] |= static_cast<std::uint16_t>(1u << d);
        }
        State s;
        if (!Start(problem, s) || s.pending == 0) continue;
        ++states;
        for (int d = 0; d < 9; ++d) {
            std::int64_t weight[81];
            for (std::int64_t& w : weight) w = static_cast<std::int64_t>(rng() % 2001) - 1000;
            unsigned musts[3] = {0, 0, 0};  // rows, columns, boxes
            for (int u = 0; u < 27; ++u)
                if (Tight(s, u) && (s.avail[u] >> d & 1)) musts[u / 9] |= 1u << (u % 9);
            withMusts += (musts[0] | musts[1] | musts[2]) != 0;
            bool any = false;
            std::int64_t most = 0;
            auto lay = [&](auto&& self, int r, unsigned rows, unsigned cols, unsigned boxes, std::int64_t sum) -> void {
                if (r == 9) {
                    if ((rows & musts[0]) == musts[0] && (cols & musts[1]) == musts[1] && (boxes & musts[2]) == musts[2] &&
                        (!any || sum > most))
                        any = true, most = sum;
                    return;
                }
                self(self, r + 1, rows, cols, boxes, sum);
                for (int c = 0; c < 9; ++c) {
                    const int k = r * 9 + c, box = (r / 3) * 3 + c / 3;
                    if ((s.cand[k] >> d & 1) && !(cols >> c & 1) && !(boxes >> box & 1))
                        self(self, r + 1, rows | 1u << r, cols | 1u << c, boxes | 1u << box, sum + weight[k]);
                }
            };
            lay(lay, 0, 0, 0, 0, 0);
            std::int64_t best = 0;
            ASSERT_EQ(HeaviestLayout(s, d, weight, best), any) << "trial " << trial << " digit " << d;
            if (any) { EXPECT_EQ(best, most) << "trial " << trial << " digit " << d; }
        }
    }
    EXPECT_GE(states, 100);
    EXPECT_GE(withMusts, 50);  // the musts are exercised, not only free layouts
}

// The layout bound refutes only states without completion: checked against the count of
// completions, on boards cut from a solved grid whose open cells may take a few wrong digits besides
// their own (as hand-written flags allow), each with every digit of every open cell forced in turn,
// where it refutes some. (The boards it refutes whole are among the solver's effort cases.)
TEST(Search, TheLayoutBoundRefutesOnlyBoardsWithoutCompletion) {
    using namespace kelvora::fill;
    std::mt19937 rng(77);
    int refuted = 0;
    for (int trial = 0; trial < 40; ++trial) {
        kelvora::FillProblem problem{};
        for (int k = 0; k < 81; ++k) {
            problem.open[k] = rng() % 5 != 0;
            if (!problem.open[k]) continue;
            problem.allowed[k] = static_cast<std::uint16_t>(1u << (kEmptySolved[k] - '1'));
            for (int d = 0; d < 9; ++d)
                if (rng() % 4 == 0) problem.allowed[k] |= static_cast<std::uint16_t>(1u << d);
        }
        if (trial % 2 == 0)  // and some whose completions lost the grid's digits here and there
            for (int i = 0; i < 4; ++i) problem.allowed[rng() % 81] &= static_cast<std::uint16_t>(~(1u << (rng() % 9)));
        for (int k = 0; k < 81; ++k)
            for (int d = 0; d < 9; ++d) {
                if (!(problem.allowed[k] >> d & 1)) continue;
                kelvora::FillProblem forced = problem;
                forced.allowed[k] = static_cast<std::uint16_t>(1u << d);
                State s;
                std::int64_t work = 0;
                if (!Start(forced, s) || s.pending == 0 || LayoutsCover(s, work)) continue;
                ++refuted;
                long nodes = 0;
                EXPECT_EQ(kelvora::CountFill(forced, 1, nodes), 0) << "trial " << trial << " cell " << k << " digit " << d + 1;
            }
    }
    EXPECT_GE(refuted, 20);  // the bound is exercised
}

struct Golden {
    std::string name, puzzle, answer;
};

// data/solve.txt: "name puzzle answer" a line, answer the 81 digits or "unsolvable" (the plain
// search's own verdict, checked against it here), "conflict" (puzzles the screens never solve).
std::vector<Golden> LoadGolden() {
    std::ifstream in(std::string(KELVORA_ENGINE_TEST_DATA) + "/solve.txt");
    std::vector<Golden> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Golden g;
        fields >> g.name >> g.puzzle >> g.answer;
        out.push_back(g);
    }
    return out;
}

TEST(Search, GoldenAnswersFromEverySolverPath) {
    const std::vector<Golden> cases = LoadGolden();
    ASSERT_GE(cases.size(), 20u);
    for (const Golden& g : cases) {
        SCOPED_TRACE(g.name);
        const Sudoku board = Board(g.puzzle);
        if (g.answer == "conflict") {
            EXPECT_FALSE(board.IsNotWrong());
            continue;
        }
        EXPECT_TRUE(board.IsNotWrong());
        const bool solvable = g.answer != "unsolvable";
        const Sudoku out = SolveBothWays(board, solvable);
        if (solvable) { EXPECT_EQ(Digits(out), g.answer); }
    }
}

}  // namespace
