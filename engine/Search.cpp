// The depth-first search that completes a board (InitDfs, Dfs) and SolveSudoku, which gives its answer quickly.
#include <cstdint>

#include "engine/BandSearch.h"
#include "engine/LeastCompletion.h"
#include "engine/Sudoku.h"

void Sudoku::InitDfs() {
    // Filled cells per row, column and box first, then each empty cell takes its three counts.
    int inRow[9] = {}, inCol[9] = {}, inBox[9] = {};
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (num[r][c] != 0) {
                ++inRow[r];
                ++inCol[c];
                ++inBox[(r / 3) * 3 + c / 3];
            }
    for (int r = 0, k = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c, ++k) {
            if (num[r][c] != 0) {
                countx[k] = county[k] = count3[k] = 0;
                count_max[k] = -1;
                continue;
            }
            countx[k] = inRow[r];
            county[k] = inCol[c];
            count3[k] = inBox[(r / 3) * 3 + c / 3];
            int best = countx[k];
            if (county[k] > best) best = county[k];
            if (count3[k] > best) best = count3[k];
            count_max[k] = best;
        }
}

// Empty cells are filled in one fixed order, the most crowded first (ties by index), digits from 1 up.
// Nothing is propagated, so this can take very long on sparse boards; SolveSudoku gives the same answer fast.
bool Sudoku::Dfs() {
    int cell = 0;
    for (int k = 0; k < 81; ++k)
        if (count_max[k] > count_max[cell]) cell = k;
    if (count_max[cell] == -1) return true;
    const int row = cell / 9, col = cell % 9, box = (cell / 27) * 3 + col / 3;
    for (int d = 1; d <= 9; ++d) {
        if (!CellIsOK(cell, d)) continue;
        num[row][col] = d;
        countRow[row][d] = countCol[col][d] = countGe[box][d] = true;
        const int saved = count_max[cell];
        count_max[cell] = -1;
        if (Dfs()) return true;
        num[row][col] = 0;
        countRow[row][d] = countCol[col][d] = countGe[box][d] = false;
        count_max[cell] = saved;
    }
    return false;
}

// Returns what InitDfs followed by Dfs would leave, without walking their search tree: the board's
// completions are those of a small constraint problem (each empty cell may take the digits that the
// flags allow it, and the digits placed must differ within every row, column and box), and the one
// Dfs stops at is the least of them taken in its fill order. engine/README.md tells how it is found.
bool SolveSudoku(Sudoku s, Sudoku& result) {
    long nodes = 0;
    return kelvora::SolveCounted(s, result, nodes);
}

bool kelvora::SolveCounted(const Sudoku& s, Sudoku& result, long& nodes) {
    result = s;
    result.InitDfs();

    // For each digit, the rows, columns and boxes whose flags mark it used; the open cells band by band.
    unsigned usedIn[3][9] = {};
    for (int u = 0; u < 9; ++u)
        for (int d = 0; d < 9; ++d) {
            usedIn[0][d] |= static_cast<unsigned>(result.countRow[u][d + 1]) << u;
            usedIn[1][d] |= static_cast<unsigned>(result.countCol[u][d + 1]) << u;
            usedIn[2][d] |= static_cast<unsigned>(result.countGe[u][d + 1]) << u;
        }
    std::uint32_t open[3] = {0, 0, 0};
    int atCount[10] = {};  // open cells by count_max, for the fill order below
    for (int k = 0; k < 81; ++k)
        if (result.count_max[k] != -1) {
            open[k / 27] |= std::uint32_t{1} << (k % 27);
            ++atCount[result.count_max[k]];
        }
    // Dfs picks the greatest count_max, ties by the lowest index: a stable sort by decreasing count.
    int order[81], next[9];
    int count = 0;
    for (int m = 8; m >= 0; --m) {
        next[m] = count;
        count += atCount[m];
    }
    for (int k = 0; k < 81; ++k)
        if (result.count_max[k] >= 0) order[next[result.count_max[k]]++] = k;

    int digits[81];
    band::Board board;
    switch (band::Begin(open, usedIn, board)) {
    case band::Start::kNone:
        return false;
    case band::Start::kTight: {
        band::Board least;
        if (!band::Least(board, order, count, least, nodes)) return false;
        for (int k = 0; k < 81; ++k) digits[k] = least.digit[k];
        break;
    }
    case band::Start::kNotTight: {
        FillProblem problem;
        for (int k = 0; k < 81; ++k) {
            const int r = k / 9, c = k % 9;
            problem.open[k] = result.count_max[k] != -1;
            problem.allowed[k] = 0;
            if (problem.open[k])
                for (int d = 0; d < 9; ++d)
                    if (!(usedIn[0][d] >> r & 1) && !(usedIn[1][d] >> c & 1) && !(usedIn[2][d] >> ((r / 3) * 3 + c / 3) & 1))
                        problem.allowed[k] |= static_cast<std::uint16_t>(1u << d);
        }
        if (!LeastCompletion(problem, order, count, digits, nodes)) return false;
        break;
    }
    }
    for (int i = 0; i < count; ++i) {
        const int k = order[i], d = digits[k];
        const int row = k / 9, col = k % 9;
        result.num[row][col] = d;
        result.countRow[row][d] = result.countCol[col][d] = result.countGe[(row / 3) * 3 + col / 3][d] = true;
        result.count_max[k] = -1;
    }
    return true;
}
