// The headless window of the screen and shell tests, and queued input.
#include "Headless.h"

#include "shell/Startup.h"

void StartHeadless() {
    static const bool started = [] {
        headless::enable();
        // The game's own start-up, so that the tests begin where it leaves the window. It seeds rand() with the
        // time: the tests that need rand() seed it themselves.
        RegisterFont();
        Init_draw();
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
