// What the font lookup asks of the operating system: the faces in a file, installed faces by family, registration.
#pragma once
#include <filesystem>
#include <string>
#include <vector>
#include "platform/Fonts.h"

namespace kit::fontsys {

struct FaceInfo {
    std::vector<std::string> families;  // every name the face answers to (localised names included)
    int index = 0;                      // the face within a collection file
    bool chinese = false;               // it has glyphs for the commonest characters of the game's texts
};

// The faces of a font file (UTF-8 path); empty when it is no font that can be read.
std::vector<FaceInfo> facesOf(const std::string& path);

// An installed face of exactly this family with Chinese glyphs.
bool matchInstalled(const std::string& family, FaceRef& out);

// Any installed face with Chinese glyphs, the best for simplified Chinese first.
bool anyChinese(FaceRef& out);

// Makes the file's faces known to the system for this process alone, and withdraws them again; `remaining` are the
// registered files that stay, for systems that can only withdraw all of them at once.
bool registerFile(const std::string& path);
void withdrawFile(const std::string& path, const std::vector<std::string>& remaining);

// Windows' names of the Song and Kai faces, with the installed faces that stand in for them, best first.
const std::vector<std::string>* standIns(const std::string& family);

// Family names compare as the systems compare them: blanks and the case of ASCII letters do not count.
bool sameFamily(const std::string& a, const std::string& b);

struct FileFace {
    std::string path;  // UTF-8, absolute
    FaceInfo info;
};

// The faces of the font files (.ttf, .ttc, .otf, .otc) in a folder, in the order of the files' names; none when the
// folder is missing.
std::vector<FileFace> facesInFolder(const std::filesystem::path& folder);

// Where there is no fontconfig (Windows, the browser): the folders of the installed fonts, which FontFolders.cpp
// searches for a family by the names in the files.
std::vector<std::filesystem::path> fontFolders();

}  // namespace kit::fontsys
