// Helpers shared by the engine tests: boards from text, whole-board comparison and a step-limited copy of the search.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/Sudoku.h"

namespace enginetest {

// A board entered cell by cell with Insert, as the solver screen enters tiles: 81 characters,
// 1-9 a digit, 0 or . an empty cell.
inline Sudoku Board(std::string_view cells) {
    Sudoku s;
    for (int k = 0; k < 81; ++k)
        if (cells[k] >= '1' && cells[k] <= '9') s.Insert(k / 9, k % 9, cells[k] - '0');
    return s;
}

inline std::string Digits(const Sudoku& s) {
    std::string out;
    for (int k = 0; k < 81; ++k) out += static_cast<char>('0' + s.num[k / 9][k % 9]);
    return out;
}

// Every field, compared whole; the message names the first difference.
inline ::testing::AssertionResult SameBoard(const Sudoku& a, const Sudoku& b) {
    for (int k = 0; k < 81; ++k) {
        const int r = k / 9, c = k % 9;
        if (a.num[r][c] != b.num[r][c])
            return ::testing::AssertionFailure() << "num differs at cell " << k << ": " << Digits(a) << " vs " << Digits(b);
        if (a.countx[k] != b.countx[k] || a.county[k] != b.county[k] || a.count3[k] != b.count3[k] ||
            a.count_max[k] != b.count_max[k])
            return ::testing::AssertionFailure() << "solver tables differ at cell " << k;
    }
    for (int u = 0; u < 9; ++u)
        for (int d = 0; d < 10; ++d)
            if (a.countRow[u][d] != b.countRow[u][d] || a.countCol[u][d] != b.countCol[u][d] ||
                a.countGe[u][d] != b.countGe[u][d])
                return ::testing::AssertionFailure() << "flags differ at unit " << u << " digit " << d;
    if (a.size != b.size) return ::testing::AssertionFailure() << "size " << a.size << " vs " << b.size;
    return ::testing::AssertionSuccess();
}

// The same steps as Dfs, counted, giving up after `budget` placements: tells whether the real search
// finishes quickly on a board before a test runs it. Returns false when over budget.
class StepLimitedSearch {
public:
    explicit StepLimitedSearch(long budget) : left_(budget) {}

    bool Finishes(Sudoku s) {
        s.InitDfs();
        return Run(s) != kOver;
    }

private:
    enum Outcome { kNo, kYes, kOver };
    Outcome Run(Sudoku& s) {
        int cell = 0;
        for (int k = 0; k < 81; ++k)
            if (s.count_max[k] > s.count_max[cell]) cell = k;
        if (s.count_max[cell] == -1) return kYes;
        const int row = cell / 9, col = cell % 9, box = (cell / 27) * 3 + col / 3;
        for (int d = 1; d <= 9; ++d) {
            if (!s.CellIsOK(cell, d)) continue;
            if (--left_ < 0) return kOver;
            s.num[row][col] = d;
            s.countRow[row][d] = s.countCol[col][d] = s.countGe[box][d] = true;
            const int saved = s.count_max[cell];
            s.count_max[cell] = -1;
            const Outcome o = Run(s);
            if (o != kNo) return o;
            s.num[row][col] = 0;
            s.countRow[row][d] = s.countCol[col][d] = s.countGe[box][d] = false;
            s.count_max[cell] = saved;
        }
        return kNo;
    }
    long left_;
};

}  // namespace enginetest
