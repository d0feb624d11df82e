// The menu's loop: opens the screen of the clicked entry and, on "退出游戏", ends the process.
#include <cstdlib>

#include "platform/graphics.h"
#include "screens/Options.h"
#include "shell/MainMenu.h"
#include "shell/Startup.h"

void Menu() {
    MainMenu menu;
    for (;;) {
        switch (menu.step()) {
        case kSolverEntry: Option1(); break;
        case kChallengeEntry: Option2(); break;
        case kRulesEntry: Option3(); break;
        case kAboutEntry: Option4(); break;
        case kQuitEntry:
            removefontresource(kFontFile);
            closegraph();
            std::exit(0);
        case kNoEntry: break;
        }
    }
}
