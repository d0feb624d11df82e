// The puzzle generator: the grid built from the centre box, the clue count and the flags it leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "EngineTestKit.h"
#include "engine/Sudoku.h"

namespace {

// Restores CreateNum whatever a test sets it to.
class Generator : public ::testing::Test {
protected:
    void TearDown() override { CreateNum = saved_; }
    static Sudoku Make(int clues, unsigned seed) {
        CreateNum = clues;
        std::srand(seed);
        Sudoku s;
        s.CreatProblem();
        return s;
    }

private:
    int saved_ = CreateNum;
};

bool FlagsMatchDigits(const Sudoku& s) {
    for (int u = 0; u < 9; ++u)
        for (int d = 1; d <= 9; ++d) {
            bool inRow = false, inCol = false, inBox = false;
            for (int i = 0; i < 9; ++i) {
                inRow = inRow || s.num[u][i] == d;
                inCol = inCol || s.num[i][u] == d;
                inBox = inBox || s.num[(u / 3) * 3 + i / 3][(u % 3) * 3 + i % 3] == d;
            }
            if (s.countRow[u][d] != inRow || s.countCol[u][d] != inCol || s.countGe[u][d] != inBox) return false;
        }
    return true;
}

// The grid that the copy rule builds from a centre box (centre[p][q] at row 3 + p, column 3 + q):
// box rows and columns are the centre's, rotated.
std::string GridFromCentre(const int centre[3][3]) {
    // A box's rows follow the middle-row box of its stack and its columns the middle-column box of
    // its band: the middle keeps the centre's order, left and top take 2, 0, 1, right and bottom 1, 2, 0.
    const int shift[3] = {2, 0, 1};
    std::string grid(81, '0');
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            grid[r * 9 + c] = static_cast<char>(
                '0' + centre[(r % 3 + shift[c / 3]) % 3][(c % 3 + shift[r / 3]) % 3]);
    return grid;
}

// What CreatProblem leaves for a seed, drawn the way it draws: the centre box cell by cell until an
// unused digit comes up, then cells (row first, then column) until a filled one is hit.
std::string Predicted(unsigned seed, int clues) {
    std::srand(seed);
    int centre[3][3];
    bool used[10] = {};
    for (int i = 0; i < 9; ++i) {
        int d;
        do d = std::rand() % 9 + 1;
        while (used[d]);
        used[d] = true;
        centre[i / 3][i % 3] = d;
    }
    std::string grid = GridFromCentre(centre);
    for (int filled = 81; filled > clues; --filled) {
        int r, c;
        do {
            r = std::rand() % 9;
            c = std::rand() % 9;
        } while (grid[r * 9 + c] == '0');
        grid[r * 9 + c] = '0';
    }
    return grid;
}

TEST_F(Generator, CentreOneToNineGivesTheKnownGrid) {
    const int centre[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    EXPECT_EQ(GridFromCentre(centre),
              "978312645312645978645978312789123456123456789456789123897231564231564897564897231");
}

TEST_F(Generator, DrawsAsDescribedAndBuildsValidGrids) {
    for (unsigned seed = 0; seed < 300; ++seed) {
        const int clues = static_cast<int>(seed % 82);
        const Sudoku s = Make(clues, seed);
        ASSERT_EQ(enginetest::Digits(s), Predicted(seed, clues)) << "seed " << seed;
        ASSERT_TRUE(Make(81, seed).IsOK()) << seed;
    }
}

TEST_F(Generator, LeavesExactlyCreateNumCluesWithExactFlags) {
    for (int clues : {81, 80, 40, 17, 1, 0}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            const Sudoku s = Make(clues, seed * 7919);
            int filled = 0;
            for (int k = 0; k < 81; ++k) filled += s.num[k / 9][k % 9] != 0;
            ASSERT_EQ(filled, clues);
            ASSERT_EQ(s.size, clues);
            ASSERT_TRUE(s.IsNotWrong());
            ASSERT_TRUE(FlagsMatchDigits(s)) << clues;
            EXPECT_EQ(s.IsOK(), clues == 81);
            // The grid's own digit is still allowed in every emptied cell.
            const Sudoku full = Make(81, seed * 7919);
            for (int k = 0; k < 81; ++k)
                if (s.num[k / 9][k % 9] == 0) { ASSERT_TRUE(s.CellIsOK(k, full.num[k / 9][k % 9])); }
                else ASSERT_EQ(s.num[k / 9][k % 9], full.num[k / 9][k % 9]);
        }
    }
}

TEST_F(Generator, ForgetsWhatTheBoardHeldBefore) {
    Sudoku s;
    s.Insert(0, 0, 5);
    s.Insert(0, 0, 6);
    s.Insert(0, 1, 6);  // a conflict
    s.countGe[8][9] = true;
    CreateNum = 30;
    std::srand(42);
    s.CreatProblem();
    EXPECT_TRUE(FlagsMatchDigits(s));
    EXPECT_EQ(s.size, 30);
    EXPECT_TRUE(s.IsNotWrong());
}

TEST_F(Generator, TheSameSeedGivesTheSamePuzzles) {
    const Sudoku a = Make(25, 12345), b = Make(25, 12345), c = Make(25, 54321);
    EXPECT_EQ(enginetest::Digits(a), enginetest::Digits(b));
    EXPECT_NE(enginetest::Digits(a), enginetest::Digits(c));
    Sudoku out;
    EXPECT_TRUE(SolveSudoku(a, out));
    EXPECT_TRUE(out.IsNotWrong());
}

}  // namespace
