// The running program's folder, as the system tells it (/proc/self/exe on Linux, the module's path on Windows).
#include <SDL.h>
#include "platform/ProgramFolder.h"

std::string programfolder() {
    char* base = SDL_GetBasePath();  // needs no SDL_Init; ends in a separator
    if (!base) return {};
    std::string folder(base);
    SDL_free(base);
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}
