// Child processes for the start-up tests on Windows: spawned without a shell, watched through pipes and for windows.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "Child.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

std::wstring Wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// One word of a command line as the C runtime's argument parser reads it back.
std::wstring Quote(const std::wstring& word) {
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out.push_back(c);
    }
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

// A visible top-level window of the process: what the Linux form notices as a connection to the display.
bool HasVisibleWindow(DWORD pid) {
    struct Search {
        DWORD pid;
        bool found;
    } search{pid, false};
    EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner == s->pid && IsWindowVisible(hwnd)) s->found = true;
            return !s->found;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void Drain(HANDLE pipe, std::string& into) {
    DWORD available = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        char buffer[4096];
        DWORD n = 0;
        if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &n, nullptr) || n == 0)
            return;
        into.append(buffer, n);
    }
}

}  // namespace

ChildRun RunChild(const std::string& program, const std::filesystem::path& folder, int seconds,
                  const std::vector<std::string>& args, const std::vector<std::string>& env) {
    // Only the display tests change the environment, and Windows has no display to take away.
    if (!env.empty()) throw std::runtime_error("RunChild: changing the environment is not supported on Windows");
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0))
        throw std::runtime_error("pipe failed");
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                             nullptr);

    // A path from the build (/work/...) becomes one on the current drive, which is how Wine reaches it.
    const std::wstring exe = std::filesystem::absolute(std::filesystem::path(Wide(program))).make_preferred().wstring();
    std::wstring line = Quote(exe);
    for (const std::string& arg : args) line += L" " + Quote(Wide(arg));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION child{};
    BOOL started = FALSE;
    // Wine now and then refuses a start with an internal error while its server is busy starting up: try again.
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));
        started = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 folder.wstring().c_str(), &startup, &child);
        if (!started && GetLastError() != ERROR_INTERNAL_ERROR) break;
    }
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    CloseHandle(nul);
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        throw std::runtime_error("cannot start " + program + ": error " + std::to_string(GetLastError()));
    }

    ChildRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool killed = false;
    for (;;) {
        Drain(outRead, run.out);
        Drain(errRead, run.err);
        if (WaitForSingleObject(child.hProcess, 50) == WAIT_OBJECT_0) break;
        if (!killed && HasVisibleWindow(child.dwProcessId)) run.openedDisplay = true;
        if (!killed && (run.openedDisplay || std::chrono::steady_clock::now() > deadline)) {
            TerminateProcess(child.hProcess, 255);
            killed = true;
        }
    }
    Drain(outRead, run.out);
    Drain(errRead, run.err);
    // Text written by a Windows program ends its lines with CR LF; the checks compare lines as on Linux.
    for (std::string* text : {&run.out, &run.err})
        for (std::size_t at; (at = text->find("\r\n")) != std::string::npos;) text->erase(at, 1);
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    run.exited = !killed;
    run.status = run.exited ? static_cast<int>(status) : -1;
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    CloseHandle(outRead);
    CloseHandle(errRead);
    return run;
}
