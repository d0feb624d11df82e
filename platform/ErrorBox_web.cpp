// Start-up failures in the page: the message takes the game's place, so that the player never sees a blank page.
#include <emscripten.h>
#include "platform/ErrorBox.h"

void showerrorbox(const char* text) {
    if (!text) return;
    // The page's own function (index.html), given the text as a string: nothing of it is read as markup.
    EM_ASM({ if (Module.showError) Module.showError(UTF8ToString($0)); }, text);
}
