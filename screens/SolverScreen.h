// The solver screen: the player enters a puzzle, the computer tests it, solves it and shows the time it took.
#pragma once
#include <chrono>
#include "engine/Sudoku.h"
#include "screens/BoardEditor.h"

class SolverScreen {
public:
    // What the screen shows after an action, redrawn in every frame from `result`.
    enum ResultCode : int {
        kNothingShown = -1,
        kFailed = 0,  // "无解" with the count of failures
        kSolved = 1,  // the solved board and the time
    };

    SolverScreen();  // loads the pictures; empty board, no message

    // Runs one frame; false once the player has pressed "返回主菜单" (the pictures are then released).
    bool step();

    // The clock read around a solve; tests put a scripted clock here.
    static std::chrono::steady_clock::time_point (*Now)();

    const BoardEditor& Editor() const { return editor; }
    ResultCode Result() const { return result; }
    int WrongTimes() const { return wrongTimes; }  // failed solves during this visit
    const int* Solution() const { return n; }      // the solved board, column by column
    const char* Text() const { return text; }      // the message drawn in the last frame

private:
    BoardEditor::Press Buttons(int x, int y);
    void Solve();

    BoardEditor editor;
    Sudoku s2;
    int n[81] = {};
    // A steady clock, read finer than a millisecond, so that a fast solve does not always show 0.0000.
    std::chrono::steady_clock::time_point start, end;
    int wrongTimes = 0;
    ResultCode result = kNothingShown;
    char text[128] = {};
    bool left = false;  // the player has left: the pictures are released
};
