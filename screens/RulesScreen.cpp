// The rules screen's frame: the page, and the back button.
#include "screens/RulesScreen.h"

#include "screens/TextPage.h"

namespace {
struct BodyLine {
    color_t colour;
    int x, y, w, h;
    const char* text;
};
// The rules in magenta, then the two modes in blue; the wider rectangles reach past the window's
// right edge, where the drawing is cut off.
const BodyLine kBody[6] = {
    {0xFF00FF, 240, 150, 800, 50, "数独是一种运用纸、笔进行演算的逻辑游戏"},
    {0xFF00FF, 240, 210, 800, 50, "数独盘面是个九宫，每一宫又分为九个小格"},
    {0xFF00FF, 80, 270, 1000, 50, "玩家需要根据9×9盘面上的已知数字推理出所有剩余空格的数字"},
    {0xFF00FF, 100, 330, 1000, 50, "满足每一行 每一列 每一个粗线宫内的数字均含1 - 9且不重复"},
    {0x0000FF, 200, 390, 1000, 50, "电脑求解数独：玩家输入数独题目，电脑进行求解"},
    {0x0000FF, 230, 450, 1000, 50, "数独大闯关：电脑生成数独题目，玩家进行求解"},
};
}  // namespace

bool RulesScreen::step() {
    if (left) return false;
    BeginTextPage(bg, "游戏规则介绍");

    setfont(36, 0, kGameFace);
    for (const BodyLine& line : kBody) {
        setcolor(line.colour);
        outtextrect(line.x, line.y, line.w, line.h, line.text);
    }

    if (mousemsg()) {
        if (OnBackButton(getmouse())) {
            bg.reset();
            left = true;
            return false;
        }
    }
    return true;
}
