// Reading and writing boards as lines of 81 cells.
#include "engine/BoardText.h"

#include "engine/Sudoku.h"

namespace kelvora {

// Text enters through ReadBoard, which has FirstNonCell check the characters before the board is
// changed, and leaves through WriteBoard, which BoardText calls on a string it owns.
int FirstNonCell(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((text[i] < '0' || text[i] > '9') && text[i] != '.') return static_cast<int>(i);
    return -1;
}

bool ReadBoard(std::string_view text, Sudoku& board) {
    if (text.size() != kBoardCells || FirstNonCell(text) >= 0) return false;
    board.Clear();
    // Row by row: k = 40 is row 4, column 4; 0 and . insert nothing.
    for (int k = 0; k < kBoardCells; ++k)
        if (text[k] >= '1' && text[k] <= '9') board.Insert(k / 9, k % 9, text[k] - '0');
    return true;
}

void WriteBoard(const Sudoku& board, char out[kBoardCells]) {
    for (int k = 0; k < kBoardCells; ++k) out[k] = static_cast<char>('0' + board.num[k / 9][k % 9]);
}

std::string BoardText(const Sudoku& board) {
    std::string out(kBoardCells, '0');
    // The string already has its 81 characters, since WriteBoard overwrites in place and adds no
    // terminator.
    WriteBoard(board, out.data());
    return out;
}

}  // namespace kelvora
