// The board's own operations: clearing, Insert with exact flags, CellIsOK, the rule checks and Saveto.
#include <gtest/gtest.h>

#include <type_traits>

#include "EngineTestKit.h"
#include "engine/Sudoku.h"

namespace {

using enginetest::Board;

constexpr const char* kSolved = "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

bool AnyFlag(const Sudoku& s) {
    for (int u = 0; u < 9; ++u)
        for (int d = 0; d < 10; ++d)
            if (s.countRow[u][d] || s.countCol[u][d] || s.countGe[u][d]) return true;
    return false;
}

TEST(Board, IsAPlainValueWithTheFieldsInOrder) {
    static_assert(std::is_standard_layout_v<Sudoku> && std::is_trivially_copyable_v<Sudoku>);
    static_assert(offsetof(Sudoku, num) == 0 && offsetof(Sudoku, size) == 81 * sizeof(int));
    static_assert(offsetof(Sudoku, countRow) == 82 * sizeof(int));
    static_assert(offsetof(Sudoku, countCol) == offsetof(Sudoku, countRow) + 90);
    static_assert(offsetof(Sudoku, countGe) == offsetof(Sudoku, countCol) + 90);
    static_assert(offsetof(Sudoku, county) == offsetof(Sudoku, countx) + 81 * sizeof(int));
    static_assert(offsetof(Sudoku, count_max) == offsetof(Sudoku, count3) + 81 * sizeof(int));
}

TEST(Board, NewAndClearedBoardsAreEmpty) {
    Sudoku fresh;
    Sudoku used = Board(kSolved);
    used.Clear();
    for (const Sudoku* s : {&fresh, &used}) {
        EXPECT_EQ(s->size, 0);
        EXPECT_FALSE(AnyFlag(*s));
        for (int k = 0; k < 81; ++k) EXPECT_EQ(s->num[k / 9][k % 9], 0);
        EXPECT_TRUE(s->IsNotWrong());
        EXPECT_FALSE(s->IsOK());
    }
}

TEST(Board, InsertCountsAndMarks) {
    Sudoku s;
    s.Insert(0, 1, 5);
    EXPECT_EQ(s.num[0][1], 5);
    EXPECT_EQ(s.size, 1);
    EXPECT_TRUE(s.countRow[0][5] && s.countCol[1][5] && s.countGe[0][5]);
    EXPECT_FALSE(s.CellIsOK(5, 5));   // row 0
    EXPECT_FALSE(s.CellIsOK(37, 5));  // column 1
    EXPECT_FALSE(s.CellIsOK(20, 5));  // box 0
    EXPECT_TRUE(s.CellIsOK(40, 5));
    s.Insert(0, 1, 5);
    EXPECT_EQ(s.size, 1) << "inserting the same digit again changes nothing";
}

// Replacing a digit unmarks it in each unit that no longer holds it, and only there.
TEST(Board, InsertOverADigitKeepsTheFlagsExact) {
    Sudoku s;
    s.Insert(0, 1, 5);
    s.Insert(0, 1, 7);
    EXPECT_EQ(s.num[0][1], 7);
    EXPECT_EQ(s.size, 1);
    EXPECT_TRUE(s.CellIsOK(5, 5)) << "5 left row 0, column 1 and box 0";
    EXPECT_FALSE(s.countRow[0][5] || s.countCol[1][5] || s.countGe[0][5]);
    EXPECT_FALSE(s.CellIsOK(5, 7));

    // 5 also stands in row 0 (cell 0,7) and in box 0 (cell 2,2): only column 1 loses it.
    Sudoku t;
    t.Insert(0, 7, 5);
    t.Insert(2, 2, 5);
    t.Insert(0, 1, 5);
    t.Insert(0, 1, 3);
    EXPECT_TRUE(t.countRow[0][5]);
    EXPECT_TRUE(t.countGe[0][5]);
    EXPECT_FALSE(t.countCol[1][5]);
    EXPECT_EQ(t.size, 3);
}

// The case the solver screen met: a tile dropped over another digit left the old digit marked and
// the board came back "no solution" although its digits have a completion.
TEST(Board, AnOverwrittenDigitNoLongerBlocksTheSolve) {
    Sudoku s = Board("000000000000000000000000000000000000000000000000000000000000000000000000000000000");
    s.Insert(0, 0, 1);
    for (int c = 1; c < 9; ++c) s.Insert(0, c, c + 1);  // row 0: 1 2 3 ... 9
    s.Insert(0, 0, 2);                                  // now 2 twice: a conflict
    s.Insert(0, 0, 1);                                  // back to 1, so 2 must stay marked by (0,1)
    EXPECT_TRUE(s.countRow[0][2]);
    Sudoku out;
    EXPECT_TRUE(SolveSudoku(s, out));
    Sudoku a = Board("100000000000000000000000000000000000000000000000000000000000000000000000000000000");
    a.Insert(0, 0, 4);
    a.Insert(0, 1, 1);  // row 0 now reads 4 1: 1 moved, nothing else may look used
    for (int d = 1; d <= 9; ++d) EXPECT_EQ(a.countRow[0][d], d == 4 || d == 1) << d;
}

TEST(Board, IsNotWrongFindsRepeatsInEachKindOfUnit) {
    struct Case {
        const char* what;
        int r1, c1, r2, c2;
    } cases[] = {
        {"row", 4, 0, 4, 8}, {"column", 0, 6, 8, 6}, {"box", 3, 3, 5, 5}, {"box corner", 6, 0, 8, 2},
    };
    for (const Case& c : cases) {
        Sudoku s;
        s.Insert(c.r1, c.c1, 9);
        EXPECT_TRUE(s.IsNotWrong()) << c.what;
        s.Insert(c.r2, c.c2, 9);
        EXPECT_FALSE(s.IsNotWrong()) << c.what;
        EXPECT_TRUE(s.CellIsOK(0, 1));
    }
    Sudoku spread;  // one 3 in every row, column and box breaks nothing
    for (int i = 0; i < 9; ++i) spread.Insert(i, (i * 4) % 9, 3);
    EXPECT_TRUE(spread.IsNotWrong());
}

TEST(Board, IsOKNeedsAFullBoardWithoutRepeats) {
    Sudoku full = Board(kSolved);
    EXPECT_EQ(full.size, 81);
    EXPECT_TRUE(full.IsOK());

    std::string missing = kSolved;
    missing[40] = '0';
    EXPECT_FALSE(Board(missing).IsOK()) << "breaks no rule but is not full";
    EXPECT_TRUE(Board(missing).IsNotWrong());

    Sudoku repeat = full;
    repeat.Insert(0, 0, 3);  // 3 is already in row 0
    EXPECT_EQ(repeat.size, 81);
    EXPECT_FALSE(repeat.IsOK());
}

TEST(Board, SavetoWritesColumnByColumn) {
    Sudoku s;
    s.Insert(0, 1, 5);
    int n[81];
    for (int& v : n) v = -1;
    Saveto(n, s);
    for (int i = 0; i < 81; ++i) EXPECT_EQ(n[i], i == 9 ? 5 : 0) << i;

    Saveto(n, Board(kSolved));
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) EXPECT_EQ(n[c * 9 + r], kSolved[r * 9 + c] - '0');
}

}  // namespace
