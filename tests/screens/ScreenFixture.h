// The playing screens' tests: the headless window, helpers to feed the board editor and to read the tiles drawn.
#pragma once
#include <gtest/gtest.h>
#include <vector>
#include "Headless.h"
#include "Pixels.h"
#include "engine/Sudoku.h"

// Each test may change CreateNum and script the screens' clocks (SolverScreen::Now, ChallengeScreen::Now): TearDown
// puts them back, also after a failed assertion.
class ScreenTest : public HeadlessTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static void Down(int x, int y, unsigned int button = 1);
    static void Up(int x, int y, unsigned int button = 1);
    static void Move(int x, int y);
    static void Key(int code) { headless::push_key(code); }

    // Runs frames of a screen until its input queues are empty (one mouse message and one key a frame).
    template <class Screen>
    static int Drain(Screen& screen) {
        int frames = 0;
        while (mousemsg() || kbhit()) {
            screen.step();
            ++frames;
        }
        return frames;
    }

    // Drags palette tile `digit` and releases it at (x, y), one frame each.
    template <class Screen>
    static void Drop(Screen& screen, int digit, int x, int y) {
        Down(digit * 80 + 40, 120);
        screen.step();
        Up(x, y);
        screen.step();
    }
    // Selects cell (row, col) by a release over it and types the digit, in one frame.
    template <class Screen>
    static void Type(Screen& screen, int row, int col, int digit) {
        Up(col * 50 + 125, row * 50 + 225);
        Key('0' + digit);
        screen.step();
    }

    // Which digit tile stands with its top-left corner at (x, y) in the window image; 0 for none.
    static int DigitAt(int x, int y);
    // The digit tile drawn in cell (row, col) at the placed-tile position, and at the clue position.
    static int CellDigit(int row, int col) { return DigitAt(col * 50 + 102, row * 50 + 202); }
    static int ClueDigit(int row, int col) { return DigitAt(col * 50 + 101, row * 50 + 201); }

    static PIMAGE TilePicture(int digit);    // the test's own copy of a tile picture

    int savedCreateNum = 0;
};

// Equal digits and filled-cell count; equal used-digit marks.
bool SameDigits(const Sudoku& a, const Sudoku& b);
bool SameMarks(const Sudoku& a, const Sudoku& b);
