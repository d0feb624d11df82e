// Boards as text, one line of 81 cells: 1-9 a given digit, 0 or . an empty cell.
#pragma once

#include <string>
#include <string_view>

class Sudoku;

namespace kelvora {

constexpr int kBoardCells = 81;

// The position of the first character of `text` that is not a cell (1-9, 0 or .), or -1 when there is none.
int FirstNonCell(std::string_view text);

// Enters the board of `text` cell by cell with Insert into a cleared `board`, as the solver screen
// enters tiles. False, with `board` untouched, unless `text` is exactly 81 cells.
bool ReadBoard(std::string_view text, Sudoku& board);

// The 81 digits of `board` row by row, 0 for an empty cell.
std::string BoardText(const Sudoku& board);
// The same into `out`, without allocating: for writing many answers.
void WriteBoard(const Sudoku& board, char out[kBoardCells]);

}  // namespace kelvora
