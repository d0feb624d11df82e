// GBK on Linux and in the page: SDL's converter, which hands the work to the C library's iconv. Emscripten's iconv has
// no GBK, so in the page a typed character that is not ASCII comes out empty (and the key queue gets "?").
#include <SDL.h>
#include "platform/CodePage.h"

namespace kit {

std::string toGbk(const std::string& utf8Char) {
    std::string out;
    if (char* gbk = SDL_iconv_string("GBK", "UTF-8", utf8Char.c_str(), utf8Char.size() + 1)) {
        out = gbk;
        SDL_free(gbk);
    }
    return out;
}

}  // namespace kit
