// The solved board that both playing screens show: the solution's tiles over the board, and its message.
#pragma once
#include <chrono>
#include <cstddef>
#include "screens/BoardEditor.h"

// Draws the flat board `n` (column by column, as Saveto writes it) where placed tiles stand, and writes into
// `text` the message with the time that the solve took, from `start` to `end`; the screen draws the message where
// its messages go.
void DrawSolvedBoard(const BoardEditor& editor, const int n[81], std::chrono::steady_clock::time_point start,
                     std::chrono::steady_clock::time_point end, char* text, std::size_t size);
