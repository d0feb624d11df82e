// The main menu driven frame by frame: its drawing, its click boxes, and the screens it opens and gets back from.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Headless.h"
#include "Pixels.h"
#include "screens/AboutScreen.h"
#include "screens/RulesScreen.h"
#include "shell/MainMenu.h"

namespace {

// Drives the main menu by queueing mouse messages and calling step(), which draws a frame, takes
// at most one message and returns the entry chosen. The tests check the result through pixel
// counts, returned entries and whole-image comparisons. Menu and sub-screens read the same queue,
// so the order of the pushes decides which of them gets each message. The last test runs Menu() in
// a child process, because it ends the process.
constexpr color_t kBlue = 0x0000FF;
constexpr color_t kMagenta = 0xFF00FF;

class MainMenuTest : public HeadlessTest {
protected:
    // GoogleTest builds a new fixture for each test, so no menu state carries over.
    MainMenu menu;
};

TEST_F(MainMenuTest, DrawsTheHeadingInBlueAndTheEntriesInMagentaInTheirRectangles) {
    // With nothing queued, step() still draws, which is what the counts below need.
    EXPECT_EQ(menu.step(), kNoEntry);
    const Rect heading{380, 50, 350, 100};
    std::vector<Rect> entries;
    for (int top : {170, 250, 330, 410, 490}) entries.push_back({410, top, 300, 50});

    EXPECT_GT(CountColour(heading, kBlue), 100);
    // Together with the count above, this shows that the heading is drawn and that no blue pixel
    // falls outside its rectangle.
    EXPECT_EQ(CountColourOutside({heading}, kBlue), 0);
    for (const Rect& entry : entries) {
        SCOPED_TRACE(entry.y);
        EXPECT_GT(CountColour(entry, kMagenta), 200);
    }
    EXPECT_EQ(CountColourOutside(entries, kMagenta), 0);
}

struct Click {
    mouse_msg_e kind;
    int x, y;
    unsigned button;
    MenuEntry expected;  // what step() returns
};

TEST_F(MainMenuTest, ClickBoxesIncludeBothBoundsAndAnyButtonActs) {
    // The boxes are narrower than the 300-pixel text rectangles and differ in width: the first
    // runs from x 410 to 640 and y 170 to 220, both ends included, so 640 hits and 641 misses. The
    // point at y 235 lies in the gap between two entries.
    const Click cases[] = {
        {mouse_msg_down, 410, 170, kLeft, kSolverEntry},  {mouse_msg_down, 640, 220, kLeft, kSolverEntry},
        {mouse_msg_down, 641, 195, kLeft, kNoEntry},  {mouse_msg_down, 409, 195, kLeft, kNoEntry},
        {mouse_msg_down, 500, 169, kLeft, kNoEntry},  {mouse_msg_down, 600, 300, kLeft, kChallengeEntry},
        {mouse_msg_down, 601, 275, kLeft, kNoEntry},  {mouse_msg_down, 410, 250, kLeft, kChallengeEntry},
        {mouse_msg_down, 660, 380, kLeft, kRulesEntry},  {mouse_msg_down, 661, 350, kLeft, kNoEntry},
        {mouse_msg_down, 610, 460, kLeft, kAboutEntry},  {mouse_msg_down, 611, 430, kLeft, kNoEntry},
        {mouse_msg_down, 570, 540, kLeft, kQuitEntry},  {mouse_msg_down, 571, 520, kLeft, kNoEntry},
        {mouse_msg_down, 500, 541, kLeft, kNoEntry},  {mouse_msg_down, 500, 235, kLeft, kNoEntry},
        {mouse_msg_down, 500, 195, kRight, kSolverEntry},  {mouse_msg_down, 500, 350, kMiddle, kRulesEntry},
        {mouse_msg_down, 450, 515, kRight, kQuitEntry},  {mouse_msg_up, 500, 195, kLeft, kNoEntry},
        {mouse_msg_move, 500, 195, 0, kNoEntry},  {mouse_msg_wheel, 500, 195, 0, kNoEntry},
    };
    for (const Click& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at (" << c.x << ", " << c.y << ")");
        Push(c.kind, c.x, c.y, c.button);
        EXPECT_EQ(menu.step(), c.expected);
        // The queue must be empty even after a miss: an ignored message is used up and cannot leak
        // into the next case.
        EXPECT_FALSE(mousemsg());
    }
}

TEST_F(MainMenuTest, TakesOneMessagePerFrameAndNeverTheKeyboard) {
    Push(mouse_msg_move, 10, 10);
    Press(500, 270);
    headless::push_key('5');
    EXPECT_EQ(menu.step(), kNoEntry);  // the movement
    EXPECT_EQ(menu.step(), kChallengeEntry);  // then the click queued behind it
    EXPECT_EQ(menu.step(), kNoEntry);
    EXPECT_TRUE(kbhit());       // left for a playing screen
}

TEST_F(MainMenuTest, ShowsItselfUnchangedAfterTheRulesAndAboutScreensReturn) {
    menu.step();
    // Taken with an empty queue, this is the frame that both visits must bring back.
    const std::vector<color_t> before = Snapshot();
    for (MenuEntry entry : {kRulesEntry, kAboutEntry}) {
        SCOPED_TRACE(entry);
        const int y = entry == kRulesEntry ? 350 : 430;
        Press(500, y);
        Push(mouse_msg_up, 500, y);  // taken by the screen, which ignores it
        Press(900, 700, kRight);
        // The menu takes only the first press; the release and the right press stay queued for the
        // screen.
        ASSERT_EQ(menu.step(), entry);
        int frames = 0;
        if (entry == kRulesEntry) {
            RulesScreen screen;
            while (screen.step()) ++frames;
        } else {
            AboutScreen screen;
            while (screen.step()) ++frames;
        }
        EXPECT_EQ(frames, 1);  // the release, then the press on "返回主菜单"
        EXPECT_EQ(menu.step(), kNoEntry);
        EXPECT_TRUE(Snapshot() == before);
    }
}

using MenuDeathTest = MainMenuTest;

// "Kelvora" set in the shipped face, as the window image shows it.
std::vector<color_t> HeadingInTheShippedFace() {
    // Clearing first makes the image depend on the heading alone, so two snapshots differ only if
    // the text is drawn differently.
    cleardevice();
    setcolor(kBlue);
    setfont(66, 0, kGameFace);
    outtextrect(380, 50, 350, 100, "Kelvora");
    return Snapshot();
}

// At namespace scope because an atexit handler takes no arguments.
std::vector<color_t> registeredHeading;

// Runs as the quitting child ends: the shipped face must be gone by then.
void ReportWhetherTheFontWasWithdrawn() {
    // Goes to stderr because that is the stream EXPECT_EXIT matches against its pattern.
    std::fputs(HeadingInTheShippedFace() != registeredHeading ? "font withdrawn\n" : "font still registered\n", stderr);
}

TEST_F(MenuDeathTest, QuitEntryWithdrawsTheFontAndEndsWithStatusZeroAfterVisitingScreens) {
    // Must be taken while the font is still registered, as it is the reference for the comparison
    // at exit.
    registeredHeading = HeadingInTheShippedFace();
    // Through the rules and about screens and back, then "退出游戏".
    Press(500, 350);
    // Each screen visit uses two presses, one to open it from the menu and one to leave; the fifth
    // press quits.
    Press(1000, 720);
    Press(600, 430, kMiddle);
    Press(800, 620);
    Press(570, 540);
    // The handler is registered before Menu(), which must end the process itself: if it returned,
    // the death test would fail.
    EXPECT_EXIT(
        {
            std::atexit(ReportWhetherTheFontWasWithdrawn);
            Menu();
        },
        ::testing::ExitedWithCode(0), "font withdrawn");
}

}  // namespace
