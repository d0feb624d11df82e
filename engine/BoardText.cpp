// Reading and writing boards as lines of 81 cells.
#include "engine/BoardText.h"

#include "engine/Sudoku.h"

namespace kelvora {

int FirstNonCell(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((text[i] < '0' || text[i] > '9') && text[i] != '.') return static_cast<int>(i);
    return -1;
}

bool ReadBoard(std::string_view text, Sudoku& board) {
    if (text.size() != kBoardCells || FirstNonCell(text) >= 0) return false;
    board.Clear();
    // What Insert does to an empty cell, without the call: reading the board was a tenth of the
    // tool's instructions on puzzles that singles solve.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            const int d = text[r * 9 + c] - '0';
            if (d < 1 || d > 9) continue;
            board.num[r][c] = d;
            ++board.size;
            board.countRow[r][d] = board.countCol[c][d] = board.countGe[(r / 3) * 3 + c / 3][d] = true;
        }
    return true;
}

void WriteBoard(const Sudoku& board, char out[kBoardCells]) {
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) out[r * 9 + c] = static_cast<char>('0' + board.num[r][c]);
}

std::string BoardText(const Sudoku& board) {
    std::string out(kBoardCells, '0');
    WriteBoard(board, out.data());
    return out;
}

}  // namespace kelvora
