// The display's scale on Windows: the monitor's effective DPI over 96, which the player sets as 100 %, 125 %, ...
#include <SDL.h>
#include "platform/internal.h"

namespace kit {

// The program declares itself aware of each monitor's scale in its manifest, so Windows reports the monitor's own
// DPI here and leaves the scaling to the kit instead of stretching (and blurring) a 96 DPI window itself.
double displayScale(int display) {
    float dpi = 0;
    if (display < 0 || SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) != 0 || dpi <= 0) return 1.0;
    return dpi / 96.0;
}

// The window fits the work area of its monitor, the taskbar left out.
bool fitsWindowToDisplay() { return true; }

}  // namespace kit
