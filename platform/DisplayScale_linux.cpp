// The display's scale on Linux: 1. The window is only ever made smaller, where it would not fit the work area.
#include "platform/internal.h"

namespace kit {

// SDL's DPI on X11 is the monitor's physical one, measured from its size in millimetres, and no desktop scale
// that the player chose: taken for one, it would blow the window up on every screen that reports a large DPI.
double displayScale(int) { return 1.0; }

// The window fits the work area of its monitor, as the window manager reports it.
bool fitsWindowToDisplay() { return true; }

}  // namespace kit
