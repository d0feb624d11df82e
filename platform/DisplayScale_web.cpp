// The display's scale in the page: 1. The page itself scales the canvas to the window and the screen's pixel ratio.
#include "platform/internal.h"

namespace kit {

// The canvas is 1000 x 720 pixels whatever the device; index.html stretches it with CSS and maps input back, so a
// larger window image here would only be scaled down again by the browser.
double displayScale(int) { return 1.0; }

// SDL's display here is the device's whole screen: fitted to a phone's, the canvas would shrink to a third of
// its pixels and the browser would stretch that blur back up. The page fits the canvas to the window instead.
bool fitsWindowToDisplay() { return false; }

}  // namespace kit
