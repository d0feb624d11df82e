// The main menu's frame: background, heading, entries and the hit test of its click boxes.
#include "shell/MainMenu.h"

#include "screens/Frame.h"
#include "screens/HitBox.h"

namespace {
const char* const kEntries[5] = {"电脑求解数独", "数独大闯关", "游戏规则介绍", "关于开发者", "退出游戏"};
}

MenuEntry MainMenu::step() {
    StartFrame(bg);

    setcolor(0x0000FF);
    setfont(66, 0, kGameFace);
    outtextrect(380, 50, 350, 100, "Kelvora");

    setcolor(0xFF00FF);
    setfont(44, 0, kGameFace);
    for (int i = 0; i < 5; ++i) outtextrect(x, y[i], width, height, kEntries[i]);

    if (!mousemsg()) return kNoEntry;
    const mouse_msg m = getmouse();
    // Which button went down is not looked at: left, right and middle act alike.
    if (m.msg != mouse_msg_down) return kNoEntry;
    for (int i = 0; i < 5; ++i) {
        const bool hit = Inside(m.x, m.y, x, y[i], x + clickWidth[i], y[i] + height);
        if (hit) return static_cast<MenuEntry>(kSolverEntry + i);
    }
    return kNoEntry;
}
