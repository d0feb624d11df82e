// The headless window of the screen and shell tests, and queued input.
#include "Headless.h"

#include "engine/Sudoku.h"
#include "screens/AssetFiles.h"

void StartHeadless() {
    static const bool started = [] {
        headless::enable();
        addfontresource(kAssetFiles[kFontAsset]);
        // The state that Init_draw sets; the tests that need rand() seed it themselves.
        initgraph(SCR_WIDTH, SCR_HEIGHT, 0);
        setbkcolor(0xFFFFFF);
        setcolor(0x000000);
        setfont(25, 0, kGameFace);
        setbkmode(TRANSPARENT);
        return true;
    }();
    (void)started;
    headless::reset_input();
}

void Push(mouse_msg_e kind, int x, int y, unsigned button) {
    mouse_msg m{};
    m.x = x;
    m.y = y;
    m.msg = kind;
    m.flags = kind == mouse_msg_move ? 0 : button;
    m.wheel = kind == mouse_msg_wheel ? 120 : 0;
    headless::push_mouse(m);
}
