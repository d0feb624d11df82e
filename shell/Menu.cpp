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
        case 1: Option1(); break;
        case 2: Option2(); break;
        case 3: Option3(); break;
        case 4: Option4(); break;
        case 5:
            removefontresource(kFontFile);
            closegraph();
            std::exit(0);
        default: break;
        }
    }
}
