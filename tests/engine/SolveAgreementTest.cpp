// SolveSudoku against the plain depth-first search on thousands of varied boards: same answer, same board.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "EngineTestKit.h"
#include "engine/LeastCompletion.h"
#include "engine/Sudoku.h"

namespace {

using enginetest::SameBoard;

// Placements the plain search may make before its answer is left out of the comparison, and boards
// the reference may visit for one question: enough for most boards of every family, small enough
// that the whole test takes seconds.
constexpr long kBudget = 20000;
constexpr long kReferenceBudget = 2000;

struct Tally {
    int compared = 0, skipped = 0, solved = 0, unsolved = 0, byReference = 0;
};

// Solves `board` with SolveSudoku and expects the plain search's result, where that search finishes
// within budget, and the reference's, where the reference does: the reference covers the sparse
// boards on which the plain search takes hours.
void Compare(const Sudoku& board, Tally& tally, const std::string& what) {
    Sudoku plain = board, reference;
    bool plainOk = false, referenceOk = false;
    const bool plainFinished = enginetest::StepLimitedSearch(kBudget).Finishes(board);
    if (plainFinished) {
        plain.InitDfs();
        plainOk = plain.Dfs();
    }
    const bool referenceFinished = enginetest::ReferenceSolve(kReferenceBudget).Run(board, reference, referenceOk);
    if (!plainFinished && !referenceFinished) {
        ++tally.skipped;
        return;
    }
    Sudoku fast, clausal;
    const bool fastOk = SolveSudoku(board, fast);
    // The clause search alone, which SolveSudoku reaches only on the boards the others lose themselves on.
    long nodes = 0;
    ASSERT_EQ(kelvora::SolveWithBudgets(board, clausal, nodes, 0, 0), fastOk) << what << " (clauses): " << enginetest::Digits(board);
    ASSERT_TRUE(SameBoard(clausal, fast)) << what << " (clauses): " << enginetest::Digits(board);
    if (plainFinished) {
        ASSERT_EQ(plainOk, fastOk) << what << ": " << enginetest::Digits(board);
        ASSERT_TRUE(SameBoard(plain, fast)) << what << ": " << enginetest::Digits(board);
    }
    if (referenceFinished) {
        ASSERT_EQ(referenceOk, fastOk) << what << " (reference): " << enginetest::Digits(board);
        ASSERT_TRUE(SameBoard(reference, fast)) << what << " (reference): " << enginetest::Digits(board);
    }
    ++tally.compared;
    tally.byReference += !plainFinished;
    ++(fastOk ? tally.solved : tally.unsolved);
}

// Runs `make` for `n` boards and checks that enough of them could be compared, with both outcomes seen
// where the family is meant to produce both.
void Family(const char* name, int n, const std::function<Sudoku(int)>& make, int minCompared, bool wantBoth) {
    Tally t;
    for (int i = 0; i < n; ++i) {
        Compare(make(i), t, std::string(name) + " #" + std::to_string(i));
        if (::testing::Test::HasFatalFailure()) return;
    }
    ::testing::Test::RecordProperty(std::string(name) + "_compared", t.compared);
    std::printf("%s: %d compared (%d solved, %d not; %d by the reference alone), %d over budget\n", name, t.compared,
                t.solved, t.unsolved, t.byReference, t.skipped);
    EXPECT_GE(t.compared, minCompared) << name;
    if (wantBoth) {
        EXPECT_GT(t.solved, 0) << name;
        EXPECT_GT(t.unsolved, 0) << name;
    }
}

Sudoku Generated(unsigned seed, int clues) {
    std::srand(seed);
    const int saved = CreateNum;
    CreateNum = clues;
    Sudoku s;
    s.CreatProblem();
    CreateNum = saved;
    return s;
}

TEST(SolveAgreement, GeneratedPuzzlesAtLowClueCounts) {
    Family("generated", 1000, [](int i) { return Generated(1000 + i, 8 + i % 30); }, 600, false);
}

// Digits at random places, conflicts allowed: SolveSudoku must agree even where the screens would
// have said "conflict" first.
TEST(SolveAgreement, RandomScatterings) {
    Family("scattered", 1200,
           [](int i) {
               std::mt19937 rng(7000 + i);
               Sudoku s;
               const int n = static_cast<int>(rng() % 18);
               for (int j = 0; j < n; ++j) s.Insert(rng() % 9, rng() % 9, 1 + rng() % 9);
               return s;
           },
           400, true);
}

// A generated puzzle with one clue replaced by another digit that breaks no rule: mostly no completion.
TEST(SolveAgreement, OneDigitChanged) {
    Family("changed", 800,
           [](int i) {
               std::mt19937 rng(9000 + i);
               Sudoku s = Generated(3000 + i, 24 + i % 40);
               for (int tries = 0; tries < 200; ++tries) {
                   const int k = static_cast<int>(rng() % 81), r = k / 9, c = k % 9;
                   if (s.num[r][c] == 0) continue;
                   const int old = s.num[r][c], d = 1 + static_cast<int>(rng() % 9);
                   if (d == old) continue;
                   s.Insert(r, c, d);
                   if (s.IsNotWrong()) break;
                   s.Insert(r, c, old);
               }
               return s;
           },
           400, true);
}

// Puzzles with a digit repeated in a unit: the search still runs on the flags alone.
TEST(SolveAgreement, BoardsWithConflicts) {
    Family("conflict", 600,
           [](int i) {
               std::mt19937 rng(11000 + i);
               Sudoku s = Generated(5000 + i, 20 + i % 50);
               // Copy a filled cell's digit into an empty cell of the same row, column or box.
               for (int tries = 0; tries < 500; ++tries) {
                   const int a = static_cast<int>(rng() % 81), b = static_cast<int>(rng() % 81);
                   const int ra = a / 9, ca = a % 9, rb = b / 9, cb = b % 9;
                   const bool shared = ra == rb || ca == cb || (ra / 3 == rb / 3 && ca / 3 == cb / 3);
                   if (a == b || !shared || s.num[ra][ca] == 0 || s.num[rb][cb] != 0) continue;
                   s.Insert(rb, cb, s.num[ra][ca]);
                   break;
               }
               return s;
           },
           300, true);
}

// Flags that do not describe the digits: some digits of the board unmarked, some absent digits
// marked, as a caller could leave them by writing the fields directly.
TEST(SolveAgreement, FlagsThatDoNotMatchTheDigits) {
    Family("flags", 800,
           [](int i) {
               std::mt19937 rng(13000 + i);
               Sudoku s = Generated(6000 + i, 10 + i % 45);
               const int changes = 1 + static_cast<int>(rng() % 12);
               for (int j = 0; j < changes; ++j) {
                   bool(*table)[10] = rng() % 3 == 0 ? s.countRow : rng() % 2 ? s.countCol : s.countGe;
                   bool& flag = table[rng() % 9][1 + rng() % 9];
                   flag = !flag;
               }
               return s;
           },
           400, true);
}

// Every flag dropped while the digits stay: each empty cell may take any digit, and the units that
// hold digits have more digits than empty cells, so nothing is forced by "each digit somewhere".
Sudoku FlagsCleared(Sudoku s) {
    for (int u = 0; u < 9; ++u)
        for (int d = 0; d < 10; ++d) s.countRow[u][d] = s.countCol[u][d] = s.countGe[u][d] = false;
    return s;
}

TEST(SolveAgreement, AllFlagsClearedOnSparsePuzzles) {
    Family("cleared", 400, [](int i) { return FlagsCleared(Generated(15000 + i, i % 31)); }, 200, false);
}

// Each flag of a digit on the board dropped with even odds: units with and without spare digits mixed,
// the puzzle's own solution still a completion. Below 15 clues the plain search rarely finishes on
// these, so the comparison starts there.
TEST(SolveAgreement, HalfTheFlagsDroppedOnSparsePuzzles) {
    Family("dropped", 600,
           [](int i) {
               std::mt19937 rng(17000 + i);
               Sudoku s = Generated(16000 + i, 15 + i % 50);
               for (auto* table : {s.countRow, s.countCol, s.countGe})
                   for (int u = 0; u < 9; ++u)
                       for (int d = 1; d <= 9; ++d)
                           if (table[u][d] && rng() % 2) table[u][d] = false;
               return s;
           },
           150, false);
}

// The boards that the hill climbs found slowest (bench/data/worst_*.txt, as their digits read):
// the boards on which the band search hands its count and its walk's questions to the clause
// search in turns. Each must give the clause search's own answer, and the reference walk's where
// it finishes.
TEST(SolveAgreement, ClimbedBoardsAnswerAsTheClauseSearchAlone) {
    int compared = 0;
    for (const char* family : {"several", "none", "unique", "nearfull", "typedover"}) {
        std::ifstream in(std::string(KELVORA_BENCH_DATA) + "/worst_" + family + ".txt");
        ASSERT_TRUE(in) << family;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            const Sudoku board = enginetest::Board(line.substr(0, 81));
            SCOPED_TRACE(line.substr(0, 81));
            Sudoku fast, clausal, reference;
            long nodes = 0;
            const bool ok = SolveSudoku(board, fast);
            ASSERT_EQ(kelvora::SolveWithBudgets(board, clausal, nodes, 0, 0), ok);
            ASSERT_TRUE(SameBoard(clausal, fast));
            bool referenceOk = false;
            if (enginetest::ReferenceSolve(kReferenceBudget).Run(board, reference, referenceOk)) {
                ASSERT_EQ(referenceOk, ok);
                ASSERT_TRUE(SameBoard(reference, fast));
            }
            ++compared;
        }
    }
    EXPECT_GE(compared, 300);
}

// A board on which the plain search does not finish in any reasonable time: SolveSudoku still answers,
// with a completion that keeps every digit given, puts distinct digits into the empty cells of each
// unit and leaves the fields as a successful search does.
TEST(SolveAgreement, ClearedFlagsOnElevenCluesAreSolved) {
    const Sudoku board = FlagsCleared(enginetest::Board(
        "000003000000000000000005000000000000030200000000900000060000000080140000040009000"));
    Sudoku out;
    ASSERT_TRUE(SolveSudoku(board, out));
    for (int k = 0; k < 81; ++k) {
        const int r = k / 9, c = k % 9, b = (r / 3) * 3 + c / 3;
        EXPECT_EQ(out.count_max[k], -1) << k;
        if (board.num[r][c] != 0) {
            EXPECT_EQ(out.num[r][c], board.num[r][c]) << k;
            continue;
        }
        const int d = out.num[r][c];
        ASSERT_TRUE(d >= 1 && d <= 9) << k;
        EXPECT_TRUE(out.countRow[r][d] && out.countCol[c][d] && out.countGe[b][d]) << k;
        for (int q = 0; q < 81; ++q) {
            const int qr = q / 9, qc = q % 9;
            const bool peer = q != k && (qr == r || qc == c || (qr / 3 == r / 3 && qc / 3 == c / 3));
            if (peer && board.num[qr][qc] == 0) { EXPECT_NE(out.num[qr][qc], d) << k << " and " << q; }
        }
    }
    EXPECT_EQ(out.size, board.size);
}

}  // namespace
