// The rules screen driven frame by frame: its page in blue and magenta, and the back button's box.
#include <gtest/gtest.h>

#include "Headless.h"
#include "Pixels.h"
#include "screens/RulesScreen.h"

namespace {

constexpr color_t kBlue = 0x0000FF;
constexpr color_t kMagenta = 0xFF00FF;

using RulesScreenTest = HeadlessTest;

TEST_F(RulesScreenTest, DrawsTheRulesInMagentaAndTheRestInBlueWhereTheyBelong) {
    RulesScreen screen;
    ASSERT_TRUE(screen.step());
    const std::vector<Rect> magenta = {{240, 150, 800, 50}, {240, 210, 800, 50}, {80, 270, 1000, 50}, {100, 330, 1000, 50}};
    const std::vector<Rect> blue = {{800, 620, 200, 100}, {380, 50, 400, 100}, {200, 390, 1000, 50}, {230, 450, 1000, 50}};
    for (const Rect& r : magenta) {
        SCOPED_TRACE(r.y);
        EXPECT_GT(CountColour(r, kMagenta), 300);
        EXPECT_EQ(CountColour(r, kBlue), 0);
    }
    for (const Rect& r : blue) {
        SCOPED_TRACE(r.y);
        EXPECT_GT(CountColour(r, kBlue), 100);
        EXPECT_EQ(CountColour(r, kMagenta), 0);
    }
    EXPECT_EQ(CountColourOutside(magenta, kMagenta), 0);
    EXPECT_EQ(CountColourOutside(blue, kBlue), 0);
}

// The menu's test has a table of the same shape; each keeps its own, since what a message should do (leave here,
// open an entry there) is the point of each table.
struct Message {
    mouse_msg_e kind;
    int x, y;
    unsigned button;
    bool leaves;
};

TEST_F(RulesScreenTest, OnlyAButtonDownInTheBackButtonsBoxLeaves) {
    const Message cases[] = {
        {mouse_msg_down, 800, 620, kLeft, true},   {mouse_msg_down, 999, 719, kLeft, true},
        {mouse_msg_down, 1000, 720, kLeft, true},  {mouse_msg_down, 900, 650, kRight, true},
        {mouse_msg_down, 900, 650, kMiddle, true}, {mouse_msg_down, 799, 700, kLeft, false},
        {mouse_msg_down, 900, 619, kLeft, false},  {mouse_msg_down, 1001, 700, kLeft, false},
        {mouse_msg_down, 500, 170, kLeft, false},  {mouse_msg_down, 500, 80, kLeft, false},
        {mouse_msg_up, 900, 650, kLeft, false},    {mouse_msg_move, 900, 650, 0, false},
        {mouse_msg_wheel, 900, 650, 0, false},
    };
    for (const Message& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at (" << c.x << ", " << c.y << ")");
        RulesScreen screen;
        ASSERT_TRUE(screen.step());
        Push(c.kind, c.x, c.y, c.button);
        EXPECT_EQ(screen.step(), !c.leaves);
        EXPECT_FALSE(mousemsg());
        if (c.leaves) {
            EXPECT_FALSE(screen.step());  // gone for good, its picture released
        }
    }
}

TEST_F(RulesScreenTest, IgnoresKeysAndShowsTheSamePageOnTheNextVisit) {
    std::vector<color_t> first;
    {
        RulesScreen screen;
        headless::push_key('7');
        ASSERT_TRUE(screen.step());
        EXPECT_TRUE(kbhit());
        first = Snapshot();
        Press(850, 650);
        Press(500, 170);  // waits for the next screen that reads the mouse
        ASSERT_FALSE(screen.step());
    }
    RulesScreen again;
    ASSERT_TRUE(again.step());
    EXPECT_FALSE(mousemsg());
    EXPECT_TRUE(Snapshot() == first);
}

}  // namespace
