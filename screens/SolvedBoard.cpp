// The solved board and its message, shared by the solver and challenge screens.
#include "screens/SolvedBoard.h"

#include <cstdio>

void DrawSolvedBoard(const BoardEditor& editor, const int n[81], std::chrono::steady_clock::time_point start,
                     std::chrono::steady_clock::time_point end, char* text, std::size_t size) {
    editor.DrawDigits(n, 2);
    const double seconds = std::chrono::duration<double>(end - start).count();
    std::snprintf(text, size, "o(*￣▽￣*)解出来了！\n求解时长为%.4f秒", seconds);
}
