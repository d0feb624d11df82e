// Start-up before the menu: assets, font, window. A failure is told on standard error with status 1.
#include "shell/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/Sudoku.h"
#include "platform/ErrorBox.h"
#include "platform/graphics.h"
#include "shell/Assets.h"

#include "shell/icon/AppIcon.inc"  // kAppIcon: 32 x 32 pixels, 0xAARRGGBB

// A failed check used to end the process silently with status 0, which a desktop launcher
// or a script takes for success; the player now learns which file to fix.
void StartupFailure(const char* file, const char* problem) {
    const std::string line = std::string("kelvora: ") + file + ": " + problem;
    std::fprintf(stderr, "%s\n", line.c_str());
    showerrorbox(line.c_str());
    std::exit(1);
}

void Init() {
    if (const auto fault = CheckAssets()) StartupFailure(fault->file.c_str(), fault->problem.c_str());
}

void RegisterFont() {
    if (addfontresource(kFontFile) == 0) StartupFailure(kFontFile, "not a usable font");
}

void Init_draw() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    initgraph(SCR_WIDTH, SCR_HEIGHT, 0);
    setbkcolor(0xFFFFFF);
    setcolor(0x000000);
    setfont(25, 0, "方正喵呜体");
    setcaption("Kelvora");
    setbkmode(TRANSPARENT);
    seticon(kAppIcon, 32, 32);
}
