// The challenge screen: generated puzzles, the player's verdicts, the computer's solution and the clue count.
#pragma once
#include <chrono>
#include "engine/Sudoku.h"
#include "screens/BoardEditor.h"

class ChallengeScreen {
public:
    // What the screen shows after an action, redrawn in every frame from `result`.
    enum ResultCode : int {
        kNothingShown = -1,
        kSolutionShown = 1,  // the computer's solution and the time
        kGenerated = 2,      // the new puzzle's clues
        kCorrect = 3,        // a correct verdict, over the clues
        kWrong = 4,          // a wrong verdict, over the clues
    };

    ChallengeScreen();  // loads the pictures; empty board, no puzzle waiting, no message

    // Runs one frame; false once the player has pressed "返回主菜单" (the pictures are then released).
    bool step();

    // The clock read around the solve made at generation; tests put a scripted clock here.
    static std::chrono::steady_clock::time_point (*Now)();

    // Correct verdicts since the process started; never reset.
    static int CorrectTimes;

    const BoardEditor& Editor() const { return editor; }
    ResultCode Result() const { return result; }
    bool NextOne() const { return nextOne; }  // while a generated puzzle waits for a correct verdict
    const Sudoku& Answer() const { return s2; }  // the solution found when the puzzle was generated
    const int* Shown() const { return n; }       // the puzzle, or the solution after "电脑求解", column by column
    const char* Counter() const { return counter; }  // the counter text of the last frame
    const char* Text() const { return text; }        // the message of the last frame

private:
    BoardEditor::Press Buttons(int x, int y);
    void Generate();
    void ShowSolution();
    void Verdict();

    // The solver screen holds the same kinds of state for its visit; they are written out in each screen, since
    // the two differ in the counters and in what a result means.
    BoardEditor editor;
    Sudoku s2;
    int n[81] = {};
    // A steady clock, read finer than a millisecond, so that a fast solve does not always show 0.0000.
    std::chrono::steady_clock::time_point start, end;
    bool nextOne = false;
    ResultCode result = kNothingShown;
    char counter[128] = {};
    char text[128] = {};
    bool left = false;  // the player has left: the pictures are released
};
