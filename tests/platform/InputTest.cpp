// Input: the two queues, the merging of movements, window events turned into messages and key codes, and openurl.
#include <SDL.h>
#include <climits>
#include "Fixture.h"
#include "platform/internal.h"

namespace {

mouse_msg msg(int x, int y, mouse_msg_e kind, unsigned flags = 0, int wheel = 0) { return {x, y, kind, flags, wheel}; }

std::vector<mouse_msg> drain() {
    std::vector<mouse_msg> out;
    while (mousemsg()) out.push_back(getmouse());
    return out;
}

std::vector<int> keys() {
    std::vector<int> out;
    while (kbhit()) out.push_back(getch());
    return out;
}

SDL_Event keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event keyUp(SDL_Keycode key) {
    SDL_Event e = keyDown(key);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    return e;
}

SDL_Event text(const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, t, sizeof e.text.text);
    return e;
}

SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

bool sameMsg(const mouse_msg& a, const mouse_msg& b) {
    return a.x == b.x && a.y == b.y && a.msg == b.msg && a.flags == b.flags && a.wheel == b.wheel;
}

}  // namespace

TEST_F(WindowImage, MessagesComeOutInOrderAndMovementsAndWheelTurnsMergeOnlyWithTheirLikeAtTheBack) {
    EXPECT_EQ(mousemsg(), 0);
    headless::push_mouse(msg(1, 1, mouse_msg_move));
    headless::push_mouse(msg(2, 2, mouse_msg_move));  // replaces the movement before it
    headless::push_mouse(msg(3, 3, mouse_msg_down, 1));
    headless::push_mouse(msg(4, 4, mouse_msg_move, 1));
    headless::push_mouse(msg(5, 5, mouse_msg_wheel, 0, 120));
    headless::push_mouse(msg(6, 6, mouse_msg_move));
    headless::push_mouse(msg(7, 7, mouse_msg_up, 2));
    headless::push_mouse(msg(8, 8, mouse_msg_up, 1));  // two releases in a row both stay
    headless::push_mouse(msg(9, 9, mouse_msg_move));
    for (int i = 0; i < 1000; ++i) headless::push_mouse(msg(10 + i, 10, mouse_msg_move));
    headless::push_mouse(msg(50, 50, mouse_msg_down, 4));
    headless::push_mouse(msg(51, 51, mouse_msg_down, 1));  // two presses in a row both stay
    // Wheel turns add up, the position and flags the latest; a movement between them keeps them apart.
    headless::push_mouse(msg(60, 60, mouse_msg_wheel, 1, 120));
    headless::push_mouse(msg(61, 61, mouse_msg_wheel, 1, -360));
    headless::push_mouse(msg(62, 62, mouse_msg_wheel, 0, 120));
    headless::push_mouse(msg(63, 63, mouse_msg_move));
    headless::push_mouse(msg(64, 64, mouse_msg_wheel, 0, 120));
    headless::push_mouse(msg(65, 65, mouse_msg_up, 1));
    headless::push_mouse(msg(66, 66, mouse_msg_wheel, 0, 240));
    const std::vector<mouse_msg> expected = {
        msg(2, 2, mouse_msg_move),       msg(3, 3, mouse_msg_down, 1),  msg(4, 4, mouse_msg_move, 1),
        msg(5, 5, mouse_msg_wheel, 0, 120), msg(6, 6, mouse_msg_move), msg(7, 7, mouse_msg_up, 2),
        msg(8, 8, mouse_msg_up, 1),      msg(1009, 10, mouse_msg_move), msg(50, 50, mouse_msg_down, 4),
        msg(51, 51, mouse_msg_down, 1),  msg(62, 62, mouse_msg_wheel, 0, -120), msg(63, 63, mouse_msg_move),
        msg(64, 64, mouse_msg_wheel, 0, 120), msg(65, 65, mouse_msg_up, 1), msg(66, 66, mouse_msg_wheel, 0, 240),
    };
    const auto got = drain();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(sameMsg(got[i], expected[i])) << "message " << i;
}

// A free-spinning wheel: the click after 2,000 notches is taken in the second frame, not 25 seconds later.
TEST_F(WindowImage, AClickAfterThousandsOfWheelNotchesIsTakenInTheNextFrame) {
    for (const int direction : {1, -1}) {
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = direction;
        for (int i = 0; i < 2000; ++i) kit::handleInputEvent(wheel);
        kit::handleInputEvent(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 200));
        kit::handleInputEvent(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 300, 200));
        const auto got = drain();  // one message a frame
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0].msg, mouse_msg_wheel);
        EXPECT_EQ(got[0].wheel, direction * 2000 * 120);
        EXPECT_TRUE(sameMsg(got[1], msg(300, 200, mouse_msg_down, 1)));
    }
    // However far it spins, the sum stays within an int.
    for (int i = 0; i < 3; ++i) headless::push_mouse(msg(0, 0, mouse_msg_wheel, 0, 1 << 30));
    EXPECT_EQ(getmouse().wheel, INT_MAX);
}

TEST_F(WindowImage, QueuesOutliveInitgraphAndResetEmptiesBoth) {
    headless::push_mouse(msg(1, 1, mouse_msg_down, 1));
    headless::push_key('5');
    initgraph(1000, 720, 0);
    EXPECT_NE(mousemsg(), 0);
    EXPECT_NE(kbhit(), 0);
    headless::reset_input();
    EXPECT_EQ(mousemsg(), 0);
    EXPECT_EQ(kbhit(), 0);
    headless::push_key(0x125);
    headless::push_key('7');
    EXPECT_EQ(keys(), (std::vector<int>{0x125, '7'}));
}

TEST_F(WindowImage, ButtonsBecomePressesAndReleasesWithTheirFlagsAndTheLivePosition) {
    kit::handleInputEvent(motion(10, 20));
    kit::handleInputEvent(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40));
    kit::handleInputEvent(motion(-15, 900));  // dragged out of the window: still delivered
    int x = 0, y = 0;
    mousepos(&x, &y);
    EXPECT_EQ(x, -15);
    EXPECT_EQ(y, 900);
    kit::handleInputEvent(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, -20, 950));
    kit::handleInputEvent(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1));  // side buttons are not the game's
    kit::handleInputEvent(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 6));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    kit::handleInputEvent(wheel);
    const std::vector<mouse_msg> expected = {
        msg(10, 20, mouse_msg_move), msg(30, 40, mouse_msg_down, 2), msg(-15, 900, mouse_msg_move, 2),
        msg(-20, 950, mouse_msg_up, 2), msg(5, 6, mouse_msg_down, 4), msg(5, 6, mouse_msg_wheel, 4, -240),
    };
    const auto got = drain();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(sameMsg(got[i], expected[i])) << "message " << i;
    kit::handleInputEvent(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 5, 6));
    headless::reset_input();
}

TEST_F(WindowImage, TypedCharactersGiveTheirCodesAndOtherKeysNeverLookLikeDigits) {
    // Digits of the main keyboard and of the keypad with Num Lock both arrive as typed text.
    kit::handleInputEvent(keyDown(SDLK_1));
    kit::handleInputEvent(text("1"));
    kit::handleInputEvent(keyUp(SDLK_1));
    kit::handleInputEvent(keyDown(SDLK_KP_9, KMOD_NUM));
    kit::handleInputEvent(text("9"));
    kit::handleInputEvent(text("a"));
    kit::handleInputEvent(text("0"));
    EXPECT_EQ(keys(), (std::vector<int>{'1', '9', 'a', '0'}));

    // Enter, Backspace, Tab and Esc give their control characters.
    for (auto [key, code] : {std::pair{SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},
                             {SDLK_ESCAPE, 27}}) {
        kit::handleInputEvent(keyDown(key));
        EXPECT_EQ(keys(), std::vector<int>{code}) << SDL_GetKeyName(key);
    }

    // Keys that type nothing, the keypad without Num Lock among them: a code, never a digit in its low eight bits.
    const SDL_Keycode silent[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP,  SDLK_DOWN, SDLK_HOME, SDLK_END,  SDLK_PAGEUP,
                                  SDLK_PAGEDOWN, SDLK_INSERT, SDLK_DELETE, SDLK_F1,  SDLK_F5,  SDLK_F12, SDLK_F13,
                                  SDLK_F24, SDLK_KP_1, SDLK_KP_5, SDLK_KP_9, SDLK_KP_0, SDLK_PAUSE, SDLK_APPLICATION};
    for (SDL_Keycode key : silent) {
        kit::handleInputEvent(keyDown(key));
        const auto got = keys();
        ASSERT_EQ(got.size(), 1u) << SDL_GetKeyName(key);
        const int low = got[0] & 0xFF;
        EXPECT_FALSE(low >= '0' && low <= '9') << SDL_GetKeyName(key) << " gives " << got[0];
    }

    // Releases, Shift, Ctrl, Alt and the lock keys give nothing.
    for (SDL_Keycode key : {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_CAPSLOCK, SDLK_LALT, SDLK_NUMLOCKCLEAR,
                            SDLK_SCROLLLOCK})
        kit::handleInputEvent(keyDown(key));
    kit::handleInputEvent(keyUp(SDLK_LEFT));
    kit::handleInputEvent(keyUp(SDLK_RETURN));
    EXPECT_EQ(kbhit(), 0);

    // A Chinese character typed through an input method arrives as its GBK bytes, none of them a digit.
    kit::handleInputEvent(text("中"));
    EXPECT_EQ(keys(), (std::vector<int>{0xD6, 0xD0}));
}

// Alt with a key is a shortcut on either system: X11 sends the plain character along, which must not reach a
// board; AltGr (Ctrl+Alt on Windows) types its characters, and keys that type nothing keep their codes.
TEST_F(WindowImage, AKeyWithAltTypesNothingButAltGrTypesItsCharacter) {
    const struct {
        SDL_Keycode key;
        Uint16 mod;
        const char* typed;  // the text that the system sends along, or null
        std::vector<int> codes;
    } cases[] = {
        {SDLK_1, KMOD_LALT, "1", {}},
        {SDLK_9, KMOD_RALT, "9", {}},
        {SDLK_KP_5, KMOD_LALT | KMOD_NUM, "5", {}},
        {SDLK_a, KMOD_LALT | KMOD_SHIFT, "A", {}},
        {SDLK_q, KMOD_RALT | KMOD_LCTRL, "@", {'@'}},  // AltGr on Windows
        {SDLK_LEFT, KMOD_LALT, nullptr, {0x125}},
        {SDLK_7, KMOD_NONE, "7", {'7'}},  // after Alt is let go, digits type again
    };
    for (const auto& c : cases) {
        kit::handleInputEvent(keyDown(c.key, c.mod));
        if (c.typed) kit::handleInputEvent(text(c.typed));
        kit::handleInputEvent(keyUp(c.key));
        EXPECT_EQ(keys(), c.codes) << SDL_GetKeyName(c.key) << " with modifiers " << c.mod;
    }
}

TEST(OpenUrl, HandsTheAddressToTheOpenerUnchanged) {
    std::vector<std::string> opened;
    headless::set_url_opener([&](const std::string& a) { opened.push_back(a); });
    openurl("https://example.org/a b?c=\"d\"&e;$(f)");
    openurl("");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a b?c=\"d\"&e;$(f)"}));
    headless::set_url_opener(nullptr);
}
