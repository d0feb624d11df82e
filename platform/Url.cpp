// Opening a web address in the default browser, without a shell, or through the opener that a test installs.
#include <SDL.h>
#include <functional>
#include <string>
#include "platform/headless.h"

namespace {
std::function<void(const std::string&)>& opener() {
    static std::function<void(const std::string&)> f;
    return f;
}
}  // namespace

void openurl(const char* address) {
    if (!address || !*address) return;
    if (opener()) {
        opener()(address);
        return;
    }
    // SDL starts xdg-open directly, with the address as its one argument (on Windows it hands the address to
    // ShellExecuteW): no command line is parsed, so no character of the address can do more than name the page.
    SDL_OpenURL(address);
}

namespace headless {
void set_url_opener(std::function<void(const std::string&)> f) { opener() = std::move(f); }
}  // namespace headless
