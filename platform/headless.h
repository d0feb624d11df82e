// Test hooks: run the window image without a display and feed input as the window would.
#pragma once
#include <functional>
#include <string>
#include "platform/graphics.h"

namespace headless {
void enable();                      // call before initgraph: no window, delay_fps neither waits nor presents
void push_mouse(const mouse_msg& m);  // as if the window delivered it (movements merge as usual)
void push_key(int code);            // as if a key were typed
void set_mousepos(int x, int y);
void reset_input();                 // empties both queues
// Replaces what openurl does (tests record the address instead of starting a browser).
void set_url_opener(std::function<void(const std::string&)> opener);
// Font lookup as on a system with no installed fonts: only the registered fonts and the shipped ones are found.
void hide_installed_fonts(bool hidden);
// One more folder of shipped fonts, for programs that do not lie beside the build's fonts/ folder.
void add_shipped_fonts(const std::string& folder);
}
