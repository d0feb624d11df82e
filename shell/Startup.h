// Start-up: the asset check, the font registration and the window's first drawing state.
#pragma once

#include <string>

#include "screens/AssetFiles.h"

// The shipped TrueType file; its face kGameFace is the face of most texts.
inline constexpr const char* kFontFile = kAssetFiles[kFontAsset];

// Finds Source/: below the working folder, else beside the program, and makes that folder the
// working folder. Returns only when all thirteen assets pass; otherwise prints one line on
// standard error naming the file by its full path and what is wrong (also in a message box when
// nothing reads standard error, as for a Windows program started from Explorer), and ends the
// process with status 1 before any window opens.
void Init();

// Makes the shipped font selectable by its family name; a file that is no usable font ends the
// process like a failed asset check.
void RegisterFont();

// Seeds rand() with the time, opens the 1000 x 720 window and sets the drawing state that holds
// until the first screen draws: white background, black colour, "方正喵呜体" 25, transparent text.
void Init_draw();

// Prints "kelvora: <full path of file>: <problem>" on standard error and exits with status 1.
[[noreturn]] void StartupFailure(const char* file, const char* problem);

// The message box's text for a start-up failure: in the game's language first, then the English line.
std::string StartupFailureText(const std::string& path, const std::string& line);
