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

namespace {

// Whether every character of `text` is a cell. Not stopping at the first that is not leaves the loop
// without branches, which the compiler turns into vector compares where the CPU has them: the
// search for the first one, FirstNonCell, was two fifths of reading a board.
bool AllCells(const char* text) {
    unsigned other = 0;
    for (int i = 0; i < kBoardCells; ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        other |= static_cast<unsigned>(static_cast<unsigned char>(ch - '0') > 9 && ch != '.');
    }
    return other == 0;
}

}  // namespace

bool ReadBoard(std::string_view text, Sudoku& board) {
    if (text.size() != kBoardCells || !AllCells(text.data())) return false;
    board.Clear();
    // What Insert does to an empty cell, without the call: reading the board was a tenth of the
    // tool's instructions on puzzles that singles solve. Box by box along each row, so that no
    // cell's box is found by division, and without a branch on whether a cell is empty, which the
    // cells of a puzzle make unpredictable (it cost 0.2 µs a puzzle, for 680 instructions fewer): an
    // empty cell marks digit 0 in its units, which is unmarked after.
    int size = 0;
    for (int r = 0, k = 0; r < 9; ++r)
        for (int x = (r / 3) * 3, c = 0; c < 9; ++x)
            for (const int end = c + 3; c < end; ++c, ++k) {
                const int d = text[k] == '.' ? 0 : text[k] - '0';
                board.num[r][c] = d;
                size += d != 0;
                board.countRow[r][d] = board.countCol[c][d] = board.countGe[x][d] = true;
            }
    board.size = size;
    for (int u = 0; u < 9; ++u) board.countRow[u][0] = board.countCol[u][0] = board.countGe[u][0] = false;
    return true;
}

void WriteBoard(const Sudoku& board, char out[kBoardCells]) {
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) out[r * 9 + c] = static_cast<char>('0' + board.num[r][c]);
}

std::string BoardText(const Sudoku& board) {
    std::string out(kBoardCells, '0');
    // The string already has its 81 characters, since WriteBoard overwrites in place and adds no
    // terminator.
    WriteBoard(board, out.data());
    return out;
}

}  // namespace kelvora
