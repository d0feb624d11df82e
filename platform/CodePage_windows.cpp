// GBK on Windows: SDL's own converter knows no GBK there, so the system's code page 936 does the work.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include "platform/CodePage.h"
#include "platform/WideText_windows.h"

namespace kit {

std::string toGbk(const std::string& utf8Char) {
    const std::wstring wide = win::toWide(utf8Char);
    if (wide.empty()) return {};
    const int n = static_cast<int>(wide.size());
    // No best-fit replacements: a character that GBK lacks must not turn into a look-alike (or a digit).
    BOOL lost = FALSE;
    const int size = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide.data(), n, nullptr, 0, nullptr, &lost);
    if (size <= 0 || lost) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide.data(), n, out.data(), size, nullptr, &lost);
    return lost ? std::string() : out;
}

}  // namespace kit
