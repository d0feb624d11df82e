// The program's entry: checks the assets, registers the font, opens the window and runs the menu.
#include "shell/MainMenu.h"
#include "shell/Startup.h"
#include "shell/Version.h"

// The version record of the executable, readable with `strings kelvora`.
[[gnu::used]] static const char versionRecord[] = "Kelvora " KELVORA_VERSION;

int main() {
    Init();
    RegisterFont();
    Init_draw();
    Menu();
}
