// What the rules and about pages share: the start of their frame and their back button.
#pragma once
#include "platform/graphics.h"
#include "screens/HitBox.h"

// Waits for the frame's turn, clears, and draws the background, "返回主菜单" and the heading in blue.
void BeginTextPage(PIMAGE bg, const char* heading);

// A button-down of any button on "返回主菜单"; the box reaches the window's right and bottom edges.
inline bool OnBackButton(const mouse_msg& m) {
    return m.msg == mouse_msg_down && Inside(m.x, m.y, 800, 620, 1000, 720);
}
