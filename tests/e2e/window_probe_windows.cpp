// Reports where Windows put the game's window, for the end-to-end tests under Wine: run inside the same desktop as
// the game, it writes the window's and its caption bar's rectangles, its drawing area, the work area of its
// monitor, its DPI and how it is aware of DPI into the file named by its first argument, or "none" when no window
// shows within the seconds that its second argument gives.
#define WIN32_LEAN_AND_MEAN
#define _WIN32_WINNT 0x0A00  // Windows 10's DPI calls
#include <windows.h>

#include <shellapi.h>

#include <cstdio>

int main() {
    // The report's path may have Chinese characters (the tests run in such a folder): the wide command line.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) return 2;
    // The game may still be starting: wait for its window as many seconds as the second argument says.
    const int tenths = argc > 2 ? _wtoi(argv[2]) * 10 : 0;
    HWND window = nullptr;
    for (int i = 0; i <= tenths && !window; ++i) {
        window = FindWindowW(nullptr, L"Kelvora");
        if (window && !IsWindowVisible(window)) window = nullptr;
        if (!window) Sleep(100);
    }
    FILE* out = _wfopen(argv[1], L"w");
    if (!out) return 2;
    if (!window) {
        std::fputs("none\n", out);
        std::fclose(out);
        return 1;
    }
    RECT frame{}, client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    TITLEBARINFO title{};
    title.cbSize = sizeof title;
    GetTitleBarInfo(window, &title);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    std::fprintf(out, "window %ld %ld %ld %ld\n", frame.left, frame.top, frame.right, frame.bottom);
    std::fprintf(out, "caption %ld %ld %ld %ld\n", title.rcTitleBar.left, title.rcTitleBar.top, title.rcTitleBar.right,
                 title.rcTitleBar.bottom);
    std::fprintf(out, "client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    std::fprintf(out, "work %ld %ld %ld %ld\n", work.left, work.top, work.right, work.bottom);
    std::fprintf(out, "dpi %u\n", GetDpiForWindow(window));
    std::fprintf(out, "awareness %d\n",
                 static_cast<int>(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(window))));
    std::fclose(out);
    return 0;
}
