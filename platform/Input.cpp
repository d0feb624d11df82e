// The mouse and key queues, the live pointer position, and how window events become mouse messages and key codes.
#include <SDL.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <string>
#include "platform/CodePage.h"
#include "platform/headless.h"
#include "platform/internal.h"

namespace kit {
namespace {

struct InputState {
    std::deque<mouse_msg> mouse;
    std::deque<int> keys;
    int x = 0;
    int y = 0;
    unsigned buttons = 0;  // bit 0 left, 1 right, 2 middle: held right now
    bool altChord = false;  // the last key went down with Alt held: it types nothing (see SDL_KEYDOWN)
};

InputState& input() {
    static InputState s;
    return s;
}

void pushMouse(const mouse_msg& m) {
    auto& q = input().mouse;
    // A movement replaces a movement at the back of the queue: the screens take one message a frame, and a fast mouse
    // reports hundreds of movements a second, so without this a click would wait behind all of them. Wheel turns
    // with nothing between them add up into one message for the same reason: a free-spinning wheel or a touchpad's
    // momentum gives thousands of notches, which one a frame held the next click back for half a minute. Presses,
    // releases and keys are never merged, dropped or reordered.
    if (!q.empty() && q.back().msg == m.msg && (m.msg == mouse_msg_move || m.msg == mouse_msg_wheel)) {
        const long long sum = static_cast<long long>(q.back().wheel) + m.wheel;
        q.back() = m;
        q.back().wheel = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    } else {
        q.push_back(m);
    }
}

unsigned modifierFlags(Uint16 mod) {
    unsigned f = 0;
    if (mod & KMOD_SHIFT) f |= 0x100;
    if (mod & KMOD_CTRL) f |= 0x200;
    return f;
}

unsigned buttonBit(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
    }
}

// Keys that type no character. The codes are 0x100 plus the key's Windows virtual-key code, so their low eight bits
// are never those of a digit ("0" to "9" are 0x30 to 0x39).
int nonTypingCode(SDL_Keycode key, Uint16 mod) {
    const bool numLock = mod & KMOD_NUM;
    switch (key) {
        case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_RETURN2: return 13;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_ESCAPE: return 27;
        case SDLK_PAGEUP: return 0x121;
        case SDLK_PAGEDOWN: return 0x122;
        case SDLK_END: return 0x123;
        case SDLK_HOME: return 0x124;
        case SDLK_LEFT: return 0x125;
        case SDLK_UP: return 0x126;
        case SDLK_RIGHT: return 0x127;
        case SDLK_DOWN: return 0x128;
        case SDLK_INSERT: return 0x12D;
        case SDLK_DELETE: return 0x12E;
        case SDLK_PAUSE: return 0x113;
        case SDLK_PRINTSCREEN: return 0x12C;
        case SDLK_APPLICATION: return 0x15D;
        default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) return 0x170 + (key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24) return 0x17C + (key - SDLK_F13);
    if (!numLock) {
        // Without Num Lock the keypad is a second set of cursor keys.
        switch (key) {
            case SDLK_KP_0: return 0x12D;
            case SDLK_KP_1: return 0x123;
            case SDLK_KP_2: return 0x128;
            case SDLK_KP_3: return 0x122;
            case SDLK_KP_4: return 0x125;
            case SDLK_KP_5: return 0x10C;
            case SDLK_KP_6: return 0x127;
            case SDLK_KP_7: return 0x124;
            case SDLK_KP_8: return 0x126;
            case SDLK_KP_9: return 0x121;
            case SDLK_KP_PERIOD: return 0x12E;
            default: break;
        }
    }
    return 0;
}

void pushText(const char* utf8) {
    // A typed character gives its code in the game's code page: ASCII as it is, other characters as their GBK bytes,
    // never a digit.
    auto& keys = input().keys;
    for (const char* p = utf8; *p;) {
        const auto b = static_cast<unsigned char>(*p);
        if (b < 0x80) {
            keys.push_back(b);
            ++p;
            continue;
        }
        int len = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        std::string ch(p, strnlen(p, len));
        p += ch.size();
        const std::string gbk = toGbk(ch);
        for (char g : gbk) keys.push_back(static_cast<unsigned char>(g));
        if (gbk.empty()) keys.push_back('?');
    }
}

}  // namespace

void handleInputEvent(const SDL_Event& e) {
    InputState& s = input();
    switch (e.type) {
        case SDL_MOUSEMOTION:
            s.x = e.motion.x;
            s.y = e.motion.y;
            windowToImage(s.x, s.y);  // the window may show the image scaled to the display
            pushMouse({s.x, s.y, mouse_msg_move, s.buttons | modifierFlags(SDL_GetModState()), 0});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const unsigned bit = buttonBit(e.button.button);
            if (!bit) break;  // side buttons are not part of the game's mouse
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            s.x = e.button.x;
            s.y = e.button.y;
            windowToImage(s.x, s.y);
            const unsigned before = s.buttons;
            s.buttons = down ? s.buttons | bit : s.buttons & ~bit;
            // From a press to the last release the window keeps the pointer, so a release outside it still arrives.
            if (!before && s.buttons) SDL_CaptureMouse(SDL_TRUE);
            if (before && !s.buttons) SDL_CaptureMouse(SDL_FALSE);
            pushMouse({s.x, s.y, down ? mouse_msg_down : mouse_msg_up, bit | modifierFlags(SDL_GetModState()), 0});
            break;
        }
        case SDL_MOUSEWHEEL: {
            const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (notches == 0) break;
            pushMouse({s.x, s.y, mouse_msg_wheel, s.buttons | modifierFlags(SDL_GetModState()), notches * 120});
            break;
        }
        case SDL_TEXTINPUT:
            if (!s.altChord) pushText(e.text.text);
            break;
        case SDL_KEYUP:
            s.altChord = false;
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            const Uint16 mod = e.key.keysym.mod;
            // A key pressed with Alt is a shortcut for the window and types no character: Windows sends no
            // character for it, and X11 would type its plain one (Alt+1 a "1" on the board). So Alt with a digit
            // reaches no board on either system. AltGr is Ctrl+Alt on Windows and types its characters; on X11 it
            // is a modifier of its own. Keys that type nothing keep their codes, with Alt or without.
            s.altChord = (mod & KMOD_ALT) && !(mod & KMOD_CTRL);
            if (const int code = nonTypingCode(key, mod)) {
                s.keys.push_back(code);
            } else if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && key >= SDLK_a && key <= SDLK_z) {
                s.keys.push_back(key - SDLK_a + 1);  // Ctrl with a letter types its control character
            }
            // Everything else either types a character (it arrives as text input) or is a modifier, which gives nothing.
            break;
        }
        default:
            break;
    }
}

}  // namespace kit

int mousemsg() { return kit::input().mouse.empty() ? 0 : 1; }

mouse_msg getmouse() {
    auto& q = kit::input().mouse;
    if (q.empty()) return mouse_msg{kit::input().x, kit::input().y, mouse_msg_move, 0, 0};
    const mouse_msg m = q.front();
    q.pop_front();
    return m;
}

void mousepos(int* x, int* y) {
    if (x) *x = kit::input().x;
    if (y) *y = kit::input().y;
}

int kbhit() { return kit::input().keys.empty() ? 0 : 1; }

int getch() {
    // The screens ask only after kbhit reported a key; with none waiting there is nothing to wait for headless, and a
    // key code of 0 reaches no board.
    auto& q = kit::input().keys;
    if (q.empty()) return 0;
    const int k = q.front();
    q.pop_front();
    return k;
}

namespace headless {
void push_mouse(const mouse_msg& m) { kit::pushMouse(m); }
void push_key(int code) { kit::input().keys.push_back(code); }
void set_mousepos(int x, int y) {
    kit::input().x = x;
    kit::input().y = y;
}
void reset_input() {
    kit::input().mouse.clear();
    kit::input().keys.clear();
    kit::input().buttons = 0;
    kit::input().altChord = false;
}
}  // namespace headless
