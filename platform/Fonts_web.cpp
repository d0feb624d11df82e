// Fonts in the page: no installed fonts at all; the game's own lie in /fonts, read by the kit as shipped fonts.
#include "platform/FontSystem.h"

namespace kit::fontsys {

// A page sees none of the system's fonts. The stand-ins for "宋体" and "楷体" are packed into the page's files in
// /fonts (cmake/platforms/web.cmake), below the working folder, where the kit looks for the fonts that ship with the game.
std::vector<std::filesystem::path> fontFolders() { return {}; }

// No other program shares the page: the kit draws from the file itself, and addfontresource has already read it.
bool registerFile(const std::string&) { return true; }

void withdrawFile(const std::string&, const std::vector<std::string>&) {}

}  // namespace kit::fontsys
