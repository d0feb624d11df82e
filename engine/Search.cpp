// The depth-first search that completes a board (InitDfs, Dfs) and SolveSudoku, which gives its answer quickly.
#include <cstdint>

#include "engine/LeastCompletion.h"
#include "engine/Sudoku.h"

void Sudoku::InitDfs() {
    // Filled cells per row, column and box first, then each empty cell takes its three counts.
    int inRow[9] = {}, inCol[9] = {}, inBox[9] = {};
    for (int k = 0; k < 81; ++k)
        if (num[k / 9][k % 9] != 0) {
            ++inRow[k / 9];
            ++inCol[k % 9];
            ++inBox[(k / 27) * 3 + (k % 9) / 3];
        }
    for (int k = 0; k < 81; ++k) {
        if (num[k / 9][k % 9] != 0) {
            countx[k] = county[k] = count3[k] = 0;
            count_max[k] = -1;
            continue;
        }
        countx[k] = inRow[k / 9];
        county[k] = inCol[k % 9];
        count3[k] = inBox[(k / 27) * 3 + (k % 9) / 3];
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
// Dfs stops at is the least of them taken in its fill order.
bool SolveSudoku(Sudoku s, Sudoku& result) {
    result = s;
    result.InitDfs();

    kelvora::FillProblem problem;
    int order[81];
    int count = 0;
    // The digits each empty cell may take, as CellIsOK sees them: free in its row, column and box flags.
    std::uint16_t freeRow[9], freeCol[9], freeBox[9];
    for (int u = 0; u < 9; ++u) {
        freeRow[u] = freeCol[u] = freeBox[u] = 0;
        for (int d = 1; d <= 9; ++d) {
            const auto bit = static_cast<std::uint16_t>(1u << (d - 1));
            if (!result.countRow[u][d]) freeRow[u] |= bit;
            if (!result.countCol[u][d]) freeCol[u] |= bit;
            if (!result.countGe[u][d]) freeBox[u] |= bit;
        }
    }
    for (int k = 0; k < 81; ++k) {
        problem.open[k] = result.count_max[k] != -1;
        problem.allowed[k] = problem.open[k] ? freeRow[k / 9] & freeCol[k % 9] & freeBox[(k / 27) * 3 + (k % 9) / 3] : 0;
    }
    // Dfs picks the greatest count_max, ties by the lowest index: a stable sort by decreasing count.
    for (int m = 8; m >= 0; --m)
        for (int k = 0; k < 81; ++k)
            if (result.count_max[k] == m) order[count++] = k;

    int digits[81];
    if (!kelvora::LeastCompletion(problem, order, count, digits)) return false;
    for (int i = 0; i < count; ++i) {
        const int k = order[i], d = digits[k];
        const int row = k / 9, col = k % 9;
        result.num[row][col] = d;
        result.countRow[row][d] = result.countCol[col][d] = result.countGe[(row / 3) * 3 + col / 3][d] = true;
        result.count_max[k] = -1;
    }
    return true;
}
