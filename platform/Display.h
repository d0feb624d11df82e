// What the window asks of the system it shows on: set-up before SDL starts, the connection to watch, the frame wait.
#pragma once
#include <cstdint>

struct SDL_Window;

namespace kit {

// Settings that must be in place before SDL's video starts.
void prepareDisplay();

// The display connection that can be watched for events (X11's socket), or -1 where there is none.
int displayConnection(SDL_Window* window);

// Gives up the processor for `micros` (0 or more) while the window is served: watching `connection` where there is
// one, in which case the wait ends early when it has something to read. True when events may be waiting. A wait of
// 0 is the frame's last look before it is drawn; a page gives the browser its turn there if no wait of the frame did.
bool awaitDisplay(int connection, std::int64_t micros);

}  // namespace kit
