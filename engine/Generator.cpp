// The puzzle generator: a complete grid from a random centre box, then random cells emptied down to CreateNum clues.
#include <cstdlib>

#include "engine/Sudoku.h"

int CreateNum = 80;

namespace {

// Where box 4's digit at offset (p, q) goes in each of the other boxes, in the order they are filled:
// each box shows the centre's rows and columns rotated, so every unit ends up holding 1..9 once.
struct BoxCopy {
    int firstRow, firstCol;
    int rowShift, colShift;  // the cell at offset (p, q) takes C((p + rowShift) % 3, (q + colShift) % 3)
};
constexpr BoxCopy kCopies[8] = {
    {3, 0, 2, 0}, {3, 6, 1, 0}, {0, 3, 0, 2}, {6, 3, 0, 1},
    {0, 0, 2, 2}, {6, 0, 2, 1}, {0, 6, 1, 2}, {6, 6, 1, 1},
};

void Place(Sudoku& s, int row, int col, int d) {
    s.num[row][col] = d;
    s.countRow[row][d] = true;
    s.countCol[col][d] = true;
    s.countGe[(row / 3) * 3 + col / 3][d] = true;
}

}  // namespace

void Sudoku::CreatProblem() {
    Clear();
    for (int row = 3; row < 6; ++row)
        for (int col = 3; col < 6; ++col) {
            int d;
            do d = std::rand() % 9 + 1;
            while (countGe[4][d]);
            Place(*this, row, col, d);
        }
    for (const BoxCopy& b : kCopies)
        for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q)
                Place(*this, b.firstRow + p, b.firstCol + q, num[3 + (p + b.rowShift) % 3][3 + (q + b.colShift) % 3]);
    size = 81;
    while (size > CreateNum) {
        int row, col;
        do {
            row = std::rand() % 9;
            col = std::rand() % 9;
        } while (num[row][col] == 0);
        const int t = num[row][col];
        num[row][col] = 0;
        --size;
        countGe[(row / 3) * 3 + col / 3][t] = false;
        countCol[col][t] = false;
        countRow[row][t] = false;
    }
}
