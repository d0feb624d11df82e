// Font lookup on Windows: the system's and the user's font folders, and the shipped font registered for this
// process alone. FontFolders.cpp reads the faces in those folders.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include "platform/FontSystem.h"
#include "platform/WideText_windows.h"

namespace kit::fontsys {

// The system's font folder and the per-user one (fonts installed without administrator rights).
std::vector<std::filesystem::path> fontFolders() {
    std::vector<std::filesystem::path> folders;
    wchar_t windows[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n > 0 && n < MAX_PATH) folders.push_back(std::filesystem::path(windows) / L"Fonts");
    if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local && *local)
        folders.push_back(std::filesystem::path(local) / L"Microsoft" / L"Windows" / L"Fonts");
    return folders;
}

// The game draws its text itself from the file; the registration makes the face known to the rest of the
// system for this process as well, and proves that Windows takes the file for a font.
bool registerFile(const std::string& path) {
    return AddFontResourceExW(win::toWide(path).c_str(), FR_PRIVATE, nullptr) > 0;
}

void withdrawFile(const std::string& path, const std::vector<std::string>&) {
    RemoveFontResourceExW(win::toWide(path).c_str(), FR_PRIVATE, nullptr);
}

}  // namespace kit::fontsys
