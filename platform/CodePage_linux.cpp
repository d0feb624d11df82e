// GBK on Linux: SDL's converter, which hands the work to the C library's iconv.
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
