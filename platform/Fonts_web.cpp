// Fonts in the page: the faces that the page ships in its fonts folder; registering a file only checks it.
#include "platform/FontSystem.h"

namespace kit::fontsys {

// The page's files are packed into its virtual file system by the build (shell/WebPage.cmake).
std::vector<std::filesystem::path> fontFolders() { return {"/fonts"}; }

// No other program shares the page: the kit draws from the file itself, and addfontresource has already read it.
bool registerFile(const std::string&) { return true; }

void withdrawFile(const std::string&, const std::vector<std::string>&) {}

}  // namespace kit::fontsys
