// The frame wait in a page: the game's loop stays as it is, and every frame gives the browser its turn.
//
// The page is linked with ASYNCIFY: emscripten_sleep unwinds the game's stack to the browser, which then draws the
// canvas and delivers input, and a timer brings the stack back. Two other ways were tried and rejected:
// - ASYNCIFY told to ignore calls through function pointers (-sASYNCIFY_IGNORE_INDIRECT) is 2 % larger than none
//   instead of 36 %, but it crashed at start-up whenever such a call lay on the way to the frame wait (the
//   screens are stepped through one, and SDL calls its drivers through them);
// - the browser's own main loop (emscripten_set_main_loop_arg) stepping the open screen gives the leanest page, but
//   the menu and the screens run nested loops of their own, which would all have to become one state machine, and
//   requestAnimationFrame paces at the display's 60 Hz rather than 80 and stops in a hidden tab.
#include <SDL.h>
#include <emscripten.h>
#include "platform/Display.h"

namespace kit {
namespace {
bool yieldedThisFrame = false;
}

void prepareDisplay() {
    // SDL would also sleep 0 ms in each present and so give the browser two turns a frame; the wait below is the
    // frame's only one.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    // Keys reach the game while the canvas has the focus (the page gives it), not from anywhere on the page.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
}

int displayConnection(SDL_Window*) { return -1; }

// A browser timer never fires early, but it counts whole milliseconds: rounding down would leave a remainder of
// less than a millisecond, and its second timer would cost another turn of at least a millisecond (4 ms once timers
// nest). So a wait rounds up, and a frame that is already late gives the browser one turn of 0 ms, never two.
bool awaitDisplay(int, std::int64_t micros) {
    if (micros > 0) {
        emscripten_sleep(static_cast<unsigned>((micros + 999) / 1000));
        yieldedThisFrame = true;
        return true;
    }
    if (!yieldedThisFrame) emscripten_sleep(0);
    yieldedThisFrame = false;
    return true;
}

}  // namespace kit
