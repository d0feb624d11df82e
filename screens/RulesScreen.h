// The rules screen: a static page on the rules of Sudoku and the two playing modes, one frame at a time.
#pragma once
#include "platform/graphics.h"

class RulesScreen {
public:
    RulesScreen();   // loads the background for this visit
    ~RulesScreen();  // releases it if the player has not left through the button
    RulesScreen(const RulesScreen&) = delete;
    RulesScreen& operator=(const RulesScreen&) = delete;

    // One frame: draws the page and takes at most one mouse message. Returns false once a
    // button-down on "返回主菜单" has left the screen (its image released), true otherwise.
    bool step();

private:
    void release();
    PIMAGE bg;
};
