// The main menu's frame: background, heading, entries and the hit test of its click boxes.
#include "shell/MainMenu.h"

#include "screens/HitBox.h"

namespace {
const char* const kEntries[5] = {"电脑求解数独", "数独大闯关", "游戏规则介绍", "关于开发者", "退出游戏"};
}

MainMenu::MainMenu() : bg(newimage()) {
    getimage(bg, "Source/ext11.qel", 10, 10);
}

MainMenu::~MainMenu() {
    delimage(bg);
}

int MainMenu::step() {
    delay_fps(80);
    cleardevice();
    putimage(0, 0, bg, SRCCOPY);

    setcolor(0x0000FF);
    setfont(66, 0, "方正喵呜体");
    outtextrect(380, 50, 350, 100, "Kelvora");

    setcolor(0xFF00FF);
    setfont(44, 0, "方正喵呜体");
    for (int i = 0; i < 5; ++i) outtextrect(x, y[i], width, height, kEntries[i]);

    if (!mousemsg()) return 0;
    const mouse_msg m = getmouse();
    // Which button went down is not looked at: left, right and middle act alike.
    if (m.msg != mouse_msg_down) return 0;
    for (int i = 0; i < 5; ++i) {
        if (Inside(m.x, m.y, x, y[i], x + clickWidth[i], y[i] + height)) return i + 1;
    }
    return 0;
}
