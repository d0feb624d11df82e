// Start-up failures on Windows: a message box when the game was started without a console or a redirected stderr.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <string>
#include "platform/ErrorBox.h"
#include "platform/WideText_windows.h"

namespace {

// Started from Explorer or a shortcut, a windowed program has no standard error; started from a console, a script
// or a test, someone reads it. Showing the box then as well would hold the caller until a person closes it.
bool stderrReachesSomeone() {
    const HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void showerrorbox(const char* text) {
    if (!text || stderrReachesSomeone()) return;
    MessageBoxW(nullptr, kit::win::toWide(text).c_str(), L"Kelvora", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
