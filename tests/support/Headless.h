// The headless window of the screen and shell tests, and input queued as the window would deliver it.
#pragma once
#include <gtest/gtest.h>
#include "platform/graphics.h"
#include "platform/headless.h"

// Opens the headless window once per process as the game's start-up does (RegisterFont, Init_draw): white
// background, black colour, the game's face at 25, transparent text; empties the input queues on every call.
void StartHeadless();

// A test on the headless window: opened before the suite, the input queues empty before and after each test.
class HeadlessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartHeadless(); }
    void SetUp() override { headless::reset_input(); }
    void TearDown() override { headless::reset_input(); }
};

enum Button : unsigned { kLeft = 1, kRight = 2, kMiddle = 4 };

// Queues a message as the window would deliver it: a movement carries no button, a wheel message one notch.
void Push(mouse_msg_e kind, int x, int y, unsigned button = kLeft);
inline void Press(int x, int y, unsigned button = kLeft) { Push(mouse_msg_down, x, y, button); }
