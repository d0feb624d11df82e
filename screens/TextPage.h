// What the rules and about pages share: the start of their frame and their back button.
#pragma once
#include "platform/graphics.h"
#include "screens/HitBox.h"
#include "screens/Picture.h"

// The frame start (turn, clear, background), then "返回主菜单" and the heading in blue.
void BeginTextPage(const Picture& bg, const char* heading);

// A button-down of any button on "返回主菜单"; the box reaches the window's right and bottom edges.
inline bool OnBackButton(const mouse_msg& m) {
    return m.msg == mouse_msg_down && Inside(m.x, m.y, 800, 620, 1000, 720);
}
