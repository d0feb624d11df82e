// The frame wait on a desktop: sleeping, or, on X11, waiting on the display's socket so that events end the wait.
#include <SDL.h>
#if defined(SDL_VIDEO_DRIVER_X11)  // the display connection is watched on X11 alone (<SDL_syswm.h> brings
#include <SDL_syswm.h>             // <windows.h> elsewhere, whose macros clash with the kit's names)
#include <poll.h>
#include <time.h>
#endif
#include <chrono>
#include <thread>
#include "platform/Display.h"

namespace kit {

void prepareDisplay() {}

int displayConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return ConnectionNumber(info.info.x11.display);
#endif
    (void)window;
    return -1;
}

// Without a connection to watch it sleeps and answers true: the caller then pumps every frame.
bool awaitDisplay(int connection, std::int64_t micros) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (connection >= 0) {
        pollfd p{connection, POLLIN, 0};
        const timespec wait{static_cast<time_t>(micros / 1000000), static_cast<long>(micros % 1000000) * 1000};
        return ppoll(&p, 1, &wait, nullptr) != 0;
    }
#endif
    (void)connection;
    if (micros > 0) std::this_thread::sleep_for(std::chrono::microseconds(micros));
    return true;
}

}  // namespace kit
