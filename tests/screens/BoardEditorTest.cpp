// The board editor on a playing screen: dragging, selecting, typing, clearing, and the bounded tile list.
#include <SDL.h>
#include <cstdio>
#include "ScreenFixture.h"
#include "platform/internal.h"
#include "screens/ChallengeScreen.h"
#include "screens/SolverScreen.h"

namespace {
struct Point {
    int x, y;
};

class BoardEditorTest : public ScreenTest {};

// The release of the click that opened the screen is the screen's first release: it selects, and a digit typed
// next goes into the selected cell when that lies on the board.
TEST_F(BoardEditorTest, TheMenuClickReleaseSelectsACell) {
    struct Case {
        const char* where;
        bool challenge;  // on the challenge screen, else on the solver screen
        Point up;
        int row, col;  // the selection afterwards
        bool placed;   // the typed digit went into that cell
    };
    const Case cases[] = {
        {"corner of the menu's \"电脑求解数独\" box: row 0, a column off the board", false, {640, 220}, 0, 10, false},
        {"above the board: nothing selected, so the digit is dropped", false, {500, 195}, -1, -1, false},
        {"inside the menu's \"数独大闯关\" box: row 1, column 8", true, {500, 275}, 1, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const auto check = [&](auto& screen) {
            Up(c.up.x, c.up.y);
            Key('7');
            Drain(screen);
            const BoardEditor& e = screen.Editor();
            EXPECT_EQ(e.currentRow, c.row);
            EXPECT_EQ(e.currentCol, c.col);
            ASSERT_EQ(e.Tiles().size(), c.placed ? 1u : 0u);
            EXPECT_EQ(e.s1.size, c.placed ? 1 : 0);
            if (c.placed) {
                EXPECT_EQ(e.s1.num[c.row][c.col], 7);
                EXPECT_EQ(CellDigit(c.row, c.col), 7);
            }
        };
        if (c.challenge) {
            ChallengeScreen screen;
            check(screen);
        } else {
            SolverScreen screen;
            check(screen);
        }
    }
}

TEST_F(BoardEditorTest, DropsAndSelectionsAtTheBoardEdges) {
    struct Case {
        Point at;
        int row, col;     // selection afterwards
        bool placed;
    };
    const Case cases[] = {
        {{549, 649}, 8, 8, true},  {{550, 649}, 8, 9, false}, {{549, 650}, 9, 8, false},
        {{100, 200}, 0, 0, true},  {{99, 300}, 4, 4, false},  {{300, 199}, 4, 4, false},
        {{-20, 800}, 4, 4, false}, {{1300, 300}, 2, 24, false}, {{149, 249}, 0, 0, true},
        {{150, 250}, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "release at " << c.at.x << "," << c.at.y);
        SolverScreen screen;
        Up(300, 425);  // select (4, 4) first
        screen.step();
        Drop(screen, 6, c.at.x, c.at.y);
        const BoardEditor& e = screen.Editor();
        EXPECT_FALSE(e.flag);  // every release ends the drag
        EXPECT_EQ(e.currentRow, c.row);
        EXPECT_EQ(e.currentCol, c.col);
        ASSERT_EQ(e.Tiles().size(), c.placed ? 1u : 0u);
        if (c.placed) {
            const InfOfImage& t = e.Tiles()[0];
            EXPECT_EQ(t.row, c.row);
            EXPECT_EQ(t.col, c.col);
            EXPECT_EQ(t.index, 6);
            EXPECT_EQ(t.x, c.col * 50 + 102);
            EXPECT_EQ(t.y, c.row * 50 + 202);
            EXPECT_EQ(e.s1.num[c.row][c.col], 6);
            EXPECT_EQ(CellDigit(c.row, c.col), 6);
        } else {
            EXPECT_EQ(e.s1.size, 0);
        }
    }
}

TEST_F(BoardEditorTest, PaletteBoxesAreFortyEightPixelsSquare) {
    struct Case {
        Point at;
        int digit;  // 0: no drag
    };
    const Case cases[] = {
        {{110, 110}, 1}, {{157, 157}, 1}, {{158, 130}, 0}, {{189, 130}, 0}, {{190, 110}, 2},
        {{750, 157}, 9}, {{797, 157}, 9}, {{798, 157}, 0}, {{110, 109}, 0}, {{110, 158}, 0},
        {{430, 133}, 5}, {{109, 120}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "press at " << c.at.x << "," << c.at.y);
        SolverScreen screen;
        Down(c.at.x, c.at.y, 2);  // the right button acts like the left one
        headless::set_mousepos(300, 400);
        screen.step();
        EXPECT_EQ(screen.Editor().flag, c.digit != 0);
        if (c.digit) {
            EXPECT_EQ(screen.Editor().index, c.digit);
            EXPECT_EQ(DigitAt(300 - 23, 400 - 23), c.digit);  // the dragged tile under the pointer
        }
    }
}

TEST_F(BoardEditorTest, ADragFollowsThePointerAndAnotherPressChangesTheDigit) {
    SolverScreen screen;
    Down(190, 110);  // tile 2
    headless::set_mousepos(40, 30);
    screen.step();
    EXPECT_EQ(DigitAt(17, 7), 2);
    Down(670, 130);  // tile 8 while dragging: the drag goes on with 8
    screen.step();
    EXPECT_EQ(screen.Editor().index, 8);
    Up(130, 180);  // over the palette row, above the board: nothing placed, selection kept
    screen.step();
    EXPECT_FALSE(screen.Editor().flag);
    EXPECT_EQ(screen.Editor().currentRow, -1);
    EXPECT_TRUE(screen.Editor().Tiles().empty());
    EXPECT_EQ(DigitAt(17, 7), 0);
}

TEST_F(BoardEditorTest, OnlyOneMouseMessageAFrame) {
    SolverScreen screen;
    Move(300, 300);
    headless::push_mouse(mouse_msg{300, 300, mouse_msg_wheel, 0, 120});
    Up(300, 300);
    screen.step();
    screen.step();
    EXPECT_EQ(screen.Editor().currentRow, -1);  // a move and a wheel turn are taken and ignored
    screen.step();
    EXPECT_EQ(screen.Editor().currentRow, 2);
    EXPECT_EQ(screen.Editor().currentCol, 4);
}

TEST_F(BoardEditorTest, TypedKeys) {
    struct Case {
        int code;
        int digit;  // 0: ignored
    };
    const Case cases[] = {
        {'1', 1}, {'9', 9}, {'5', 5}, {'0', 0}, {'a', 0}, {':', 0},
        {'/', 0}, {13, 0},  {8, 0},   {27, 0},  {9, 0},   {' ', 0},
        // Keys that type no character: their codes never end in a digit's eight bits.
        {0x125, 0}, {0x12E, 0}, {0x124, 0}, {0x170, 0}, {0x187, 0}, {0x10C, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << c.code);
        SolverScreen screen;
        Key(c.code);  // nothing selected yet: never placed
        screen.step();
        EXPECT_TRUE(screen.Editor().Tiles().empty());
        Type(screen, 3, 7, 4);  // put a 4 there first
        Key(c.code);
        screen.step();
        EXPECT_EQ(screen.Editor().s1.num[3][7], c.digit ? c.digit : 4);
        EXPECT_EQ(CellDigit(3, 7), c.digit ? c.digit : 4);
        EXPECT_EQ(screen.Editor().currentRow, 3);  // typing never moves the selection
        EXPECT_EQ(screen.Editor().currentCol, 7);
    }
}

// Keys as the window delivers them: the keypad types digits with Num Lock on, and moves the cursor without it.
TEST_F(BoardEditorTest, KeypadDigitsAndOtherKeysFromTheWindow) {
    auto keyDown = [](SDL_Keycode key, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        kit::handleInputEvent(e);
    };
    auto text = [](const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
        kit::handleInputEvent(e);
    };
    SolverScreen screen;
    Up(525, 625);  // cell (8, 8)
    screen.step();

    keyDown(SDLK_KP_7, KMOD_NUM);
    text("7");
    Drain(screen);
    EXPECT_EQ(screen.Editor().s1.num[8][8], 7);

    keyDown(SDLK_KP_3, KMOD_NONE);  // Page Down
    keyDown(SDLK_DELETE, KMOD_NONE);
    keyDown(SDLK_F5, KMOD_NONE);
    text("五");  // a Chinese character: two bytes, neither a digit
    text("0");
    Drain(screen);
    EXPECT_EQ(screen.Editor().s1.num[8][8], 7);
    EXPECT_EQ(screen.Editor().Tiles().size(), 1u);

    keyDown(SDLK_2, KMOD_NONE);  // the main keyboard's digit arrives as its text
    text("2");
    Drain(screen);
    EXPECT_EQ(screen.Editor().s1.num[8][8], 2);
    EXPECT_EQ(CellDigit(8, 8), 2);
}

TEST_F(BoardEditorTest, ASelectionOffTheBoardTakesNoDigits) {
    SolverScreen screen;
    Type(screen, 2, 2, 3);
    Up(720, 330);  // the release of a click on a button selects row 2, column 12
    Key('8');
    screen.step();
    EXPECT_EQ(screen.Editor().currentCol, 12);
    EXPECT_EQ(screen.Editor().Tiles().size(), 1u);
    Up(130, 655);  // row 9
    Key('8');
    screen.step();
    EXPECT_EQ(screen.Editor().Tiles().size(), 1u);
    EXPECT_EQ(screen.Editor().s1.size, 1);
}

TEST_F(BoardEditorTest, ClearAllKeepsTheSelection) {
    SolverScreen screen;
    Drop(screen, 3, 320, 480);  // cell (5, 4), also selected by the release
    Type(screen, 0, 0, 9);
    Down(800, 420);  // "清空所有数字"
    screen.step();
    EXPECT_TRUE(screen.Editor().Tiles().empty());
    EXPECT_EQ(screen.Editor().s1.size, 0);
    EXPECT_EQ(CellDigit(5, 4), 0);
    EXPECT_EQ(CellDigit(0, 0), 0);
    Key('2');
    screen.step();
    EXPECT_EQ(screen.Editor().s1.num[0][0], 2);
    EXPECT_EQ(screen.Editor().s1.size, 1);
    EXPECT_EQ(CellDigit(0, 0), 2);
}

TEST_F(BoardEditorTest, ANewTileOnAFilledCellWins) {
    SolverScreen screen;
    Drop(screen, 3, 125, 225);
    Drop(screen, 5, 140, 240);
    Type(screen, 0, 1, 1);
    EXPECT_EQ(screen.Editor().s1.num[0][0], 5);
    EXPECT_EQ(screen.Editor().s1.size, 2);
    EXPECT_EQ(CellDigit(0, 0), 5);
    EXPECT_EQ(CellDigit(0, 1), 1);
    Key('0');  // the digit 0 erases nothing
    screen.step();
    EXPECT_EQ(screen.Editor().s1.num[0][1], 1);
}

TEST_F(BoardEditorTest, LeavingReleasesAndTheNextVisitStartsEmpty) {
    {
        SolverScreen screen;
        Type(screen, 1, 1, 1);
        Down(1000, 550);
        EXPECT_FALSE(screen.step());
        EXPECT_FALSE(screen.step());
    }
    SolverScreen screen;
    screen.step();
    EXPECT_EQ(screen.Editor().s1.size, 0);
    EXPECT_EQ(screen.Editor().currentRow, -1);
    EXPECT_EQ(CellDigit(1, 1), 0);
}
}  // namespace
