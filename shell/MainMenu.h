// The main menu: the title and five entries over the menu background, one frame at a time.
#pragma once
#include "screens/AssetFiles.h"
#include "screens/Picture.h"

// The menu's entries in their order on the screen; what step() reports a button-down on.
enum MenuEntry : int {
    kNoEntry = 0,         // the press hit no entry's click box, or no press came
    kSolverEntry = 1,     // "电脑求解数独": Option1
    kChallengeEntry = 2,  // "数独大闯关": Option2
    kRulesEntry = 3,      // "游戏规则介绍": Option3
    kAboutEntry = 4,      // "关于开发者": Option4
    kQuitEntry = 5,       // "退出游戏"
};

class MainMenu {
public:
    // One frame: draws the menu and takes at most one mouse message. Returns the entry whose
    // click box a button-down (any button) hit, kNoEntry when nothing was hit.
    MenuEntry step();

private:
    static constexpr int x = 410;                              // left edge of every entry
    static constexpr int y[5] = {170, 250, 330, 410, 490};   // top edge of entries 1..5
    static constexpr int width = 300;                          // text rectangle width
    static constexpr int height = 50;                          // text rectangle and click box height
    static constexpr int clickWidth[5] = {230, 190, 250, 200, 160};  // narrower than the text
    Picture bg{kAssetFiles[kMenuBackground]};  // loaded once: it serves for the life of the process
};

// Runs the menu until "退出游戏", which withdraws the font and exits with status 0; never returns.
[[noreturn]] void Menu();
