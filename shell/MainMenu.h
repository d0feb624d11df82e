// The main menu: the title and five entries over the menu background, one frame at a time.
#pragma once
#include "platform/graphics.h"

class MainMenu {
public:
    // Loads the background, which serves for the life of the process.
    MainMenu();
    ~MainMenu();
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // One frame: draws the menu and takes at most one mouse message. Returns the entry whose
    // click box a button-down (any button) hit: 1..4 for the screen to open, 5 for "退出游戏";
    // 0 when nothing was hit.
    int step();

private:
    static constexpr int x = 410;                              // left edge of every entry
    static constexpr int y[5] = {170, 250, 330, 410, 490};   // top edge of entries 1..5
    static constexpr int width = 300;                          // text rectangle width
    static constexpr int height = 50;                          // text rectangle and click box height
    static constexpr int clickWidth[5] = {230, 190, 250, 200, 160};  // narrower than the text
    PIMAGE bg;
};

// Runs the menu until "退出游戏", which withdraws the font and exits with status 0; never returns.
[[noreturn]] void Menu();
