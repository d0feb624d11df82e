// Start-up before the menu: assets, font, window. A failure is told on standard error with status 1.
#include "shell/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Sudoku.h"
#include "platform/ErrorBox.h"
#include "platform/ProgramFolder.h"
#include "platform/graphics.h"
#include "shell/Assets.h"

#include "shell/icon/AppIcon.inc"  // kAppIcon: 32 x 32 pixels, 0xAARRGGBB

namespace fs = std::filesystem;

namespace {

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path FromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

// A file of Source/ as the player finds it: the full path, in the system's own separators.
std::string FullPath(const char* file) {
    std::error_code error;
    return Utf8((fs::current_path(error) / file).make_preferred());
}

}  // namespace

std::string StartupFailureText(const std::string& path, const std::string& line) {
    return "Kelvora 无法启动：游戏文件缺少或已损坏。\n" + path +
           "\n请确认 Source 文件夹完整地放在游戏程序旁边，或者重新安装游戏。\n\n" + line;
}

// A failed check used to end the process silently with status 0, which a desktop launcher
// or a script takes for success; the player now learns which file to fix, by its full path.
void StartupFailure(const char* file, const char* problem) {
    const std::string path = FullPath(file);
    const std::string line = "kelvora: " + path + ": " + problem;
    std::fprintf(stderr, "%s\n", line.c_str());
    showerrorbox(StartupFailureText(path, line).c_str());
    std::exit(1);
}

// Source/ below the working folder, as always; where that folder has none (a shortcut whose working folder is
// wrong, a start from a console elsewhere), the one beside the program. The game then works in that folder, so
// that the screens load "Source/..." as they always do; handing a base folder to every picture instead would
// touch every screen for the same result. With neither, the check fails beside the program, where the installer
// and the zip put Source/.
void Init() {
    std::error_code error;
    if (!fs::is_directory("Source", error)) {
        const fs::path beside = FromUtf8(programfolder());
        if (!beside.empty()) fs::current_path(beside, error);
    }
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
    setfont(25, 0, kGameFace);
    setcaption("Kelvora");
    setbkmode(TRANSPARENT);
    seticon(kAppIcon, 32, 32);
}
