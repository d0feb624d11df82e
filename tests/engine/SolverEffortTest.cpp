// The solver keeps its pruning: the hardest boards of each kind are answered within a count of boards visited.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "EngineTestKit.h"
#include "engine/BoardText.h"
#include "engine/LeastCompletion.h"
#include "engine/Sudoku.h"

namespace {

using enginetest::Board;

// A completed board keeps the given digits and breaks no rule.
::testing::AssertionResult CompletesTheGivens(const Sudoku& given, const Sudoku& out) {
    for (int k = 0; k < 81; ++k) {
        const int r = k / 9, c = k % 9;
        if (out.num[r][c] < 1 || out.num[r][c] > 9) return ::testing::AssertionFailure() << "cell " << k << " empty";
        if (given.num[r][c] != 0 && given.num[r][c] != out.num[r][c])
            return ::testing::AssertionFailure() << "given digit changed at cell " << k;
    }
    if (!out.IsNotWrong()) return ::testing::AssertionFailure() << "a rule is broken: " << enginetest::Digits(out);
    return ::testing::AssertionSuccess();
}

struct Hard {
    const char* kind;
    const char* cells;
    bool solvable;
    long budget;  // boards visited; about three times what the solver needs today
    bool flagsCleared = false;
};

// The slowest boards, counted in boards visited, of the benchmark's sets and families (today's
// counts in the comments). A search that loses its pruning needs thousands of times as many.
const Hard kHardest[] = {
    // forum hardest 1106: 1532, 1332, 1258
    {"hardest", "003900000400080036008000100040060073800000010000002000004070068600000000700000500", true, 5000},
    {"hardest", "003000000400080036008000100040060073000900000000002005004070068600000000700600500", true, 5000},
    {"hardest", "100000780006080100009000006000004050600590001900010008002000000000300000800060007", true, 5000},
    // top1465: 302; 17 digits: 696, 416
    {"top1465", "000300250000040030100000000038000020000060004005000000020800000000500700600000100", true, 1000},
    {"17 digits", "000000001000000002003045000000000040000670100005000000000002030060000000170080900", true, 2000},
    {"17 digits", "000000000000001002034000050000000030000060040100002000006000007050430000200800000", true, 1500},
    // sparse boards without completion: 118, 86; 2140 and 5348 before the search branched on a
    // digit's places and matched each unit's cells to digits
    {"no completion", "000000000000000012003007005000006008000070300120000000000020000009000400060150000", false, 400},
    {"no completion", "000000001000000002000004000000000030000150000046000070000005060007030400190020000", false, 400},
    {"no completion", "000000000000000012003045000000000400006000000010207000000800000004030500070000300", false, 400},
    {"no completion", "001000840000000000020130000100000000000000003570300000010003004080071002000000001", false, 400},
    // several completions, the least one wanted: 532, 498
    {"several", "000000000000001002003000040000006000005000000010078600000540003060000100700000000", true, 1600},
    {"several", "000000001000000200000056000000000007000200000087000090000307000100000009300004000", true, 1500},
    // nearly empty: 1052, 974, and the empty board: 180
    {"nearly empty", "000000000000000000000000000000000000000000750000000000000000000000000000000003000", true, 3200},
    {"nearly empty", "000000000000000100000000000000000000000000300000000000000000000004000000000000020", true, 3000},
    {"empty", "000000000000000000000000000000000000000000000000000000000000000000000000000000000", true, 600},
    // found by the hill climb of bench/engine/WorstBoardClimb.cpp (bench/data/worst_*.txt): a sparse
    // board with several completions that took 6.3 million boards, one without completion that took
    // 640,000, and the worst of a short climb from each family, today 738, 1,135, 239, 1,663, 730, 96
    {"several", "000000000000005000000000020800000000000000108000000000000000060000000000000000000", true, 2500},
    {"no completion", "000000301000000700734010050000000007473050100000000000000000400541070003000000500", false, 3500},
    {"no completion", "000000000000000430430000050000000009000000800100008000000806042000200006001000090", false, 1000},
    {"typed over", "000400000080930510027000009000000900900000700000000005000000000070590000000010000", true, 5500},
    {"several", "800000000000000081000000000040000900000000000000900800000000000002000000000000020", true, 2500},
    {"unique", "000000003900800000060700090300005800000076350470180000100000067600007000703050200", true, 300},
    // a longer climb: 3,775, 1,101, 5,152 and 5,226 (7,728, 50,172 and 245,179 before walks kept their place
    // and restarted counts matched units); 000570... still takes 26,146, tens of milliseconds, and is
    // held so
    {"several", "203000900000040006900000000000000700000000000000080320000000000010000000600700009", true, 12000},
    {"no completion", "890000000000002501007000600705006000000001000001000008000000000060300010000005000", false, 3500},
    {"no completion", "000570000060000970700000008010020050005803009000000000200000600006050000080069002", false, 80000},
    {"typed over", "000400000040930510607000039000000900900000700030000005000000000070590000000000000", true, 16000},
    {"several", "203000900000040005900000000000000700000000000000080320000000000010000000600700009", true, 16000},
    // flags cleared by hand, so units have spare digits and the general search answers: 179
    {"flags cleared", "000003000000000000000005000000000000030200000000900000060000000080140000040009000", true, 600, true},
};

TEST(SolverEffort, HardestBoardsOfEachKindStayWithinTheirBudget) {
    for (const Hard& h : kHardest) {
        SCOPED_TRACE(std::string(h.kind) + " " + h.cells);
        Sudoku board = Board(h.cells);
        if (h.flagsCleared)
            for (int u = 0; u < 9; ++u)
                for (int d = 0; d < 10; ++d) board.countRow[u][d] = board.countCol[u][d] = board.countGe[u][d] = false;
        Sudoku out;
        long nodes = 0;
        ASSERT_EQ(kelvora::SolveCounted(board, out, nodes), h.solvable);
        EXPECT_LE(nodes, h.budget);
        // With the flags cleared the givens bind nothing, so only regular boards must obey the rules.
        if (h.solvable && !h.flagsCleared) { EXPECT_TRUE(CompletesTheGivens(board, out)); }
    }
}

// The boards visited over the head of each puzzle set, against a bound a few per cent above today's
// total: a lost pruning rule (crossings of lines with boxes no longer narrowed, say, or a worse
// choice of branch cell) costs a third or more, and fails here, while a better rule passes. Each
// bound is the total measured when it was set, plus 5 %, rounded up; lower it when a change
// brings the totals down for good.
struct SetTotal {
    const char* set;
    int boards;  // taken from the top of the file
    long bound;
};

const SetTotal kSetTotals[] = {
    // measured: 5,038; 27,863; 82,202; 2,001; 7,279; 23,518; 48,020
    {"17clue", 2000, 5290},        {"top1465", 1465, 29260},
    {"hardest1106", 375, 86320},   {"easy", 2000, 2110},
    {"sparse_unsolvable", 500, 7650}, {"several_completions", 500, 24700},
    {"nearly_empty", 500, 50430},
};

TEST(SolverEffort, BoardsVisitedOverEachSetStayNearTodaysTotal) {
    for (const SetTotal& t : kSetTotals) {
        SCOPED_TRACE(t.set);
        std::ifstream in(std::string(KELVORA_BENCH_DATA) + "/" + t.set + ".txt");
        ASSERT_TRUE(in) << "cannot read the set";
        long total = 0;
        int boards = 0;
        for (std::string line; boards < t.boards && std::getline(in, line);) {
            Sudoku board;
            ASSERT_TRUE(kelvora::ReadBoard(line.substr(0, 81), board)) << line;
            Sudoku out;
            kelvora::SolveCounted(board, out, total);
            ++boards;
        }
        EXPECT_EQ(boards, t.boards);
        std::printf("%s: %d boards, %ld visited\n", t.set, boards, total);
        EXPECT_LE(total, t.bound);
    }
}

}  // namespace
