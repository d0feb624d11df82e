// Start-up: the asset check, the font registration and the window's first drawing state.
#pragma once

// The shipped TrueType file; its face "方正喵呜体" is the face of most texts.
inline constexpr const char* kFontFile = "Source/qel.ttf";

// Returns only when all thirteen assets pass; otherwise prints one line on standard error
// naming the file and what is wrong (also in a message box when nothing reads standard error,
// as for a Windows program started from Explorer), and ends the process with status 1 before
// any window opens.
void Init();

// Makes the shipped font selectable by its family name; a file that is no usable font ends the
// process like a failed asset check.
void RegisterFont();

// Seeds rand() with the time, opens the 1000 x 720 window and sets the drawing state that holds
// until the first screen draws: white background, black colour, "方正喵呜体" 25, transparent text.
void Init_draw();

// Prints "kelvora: <file>: <problem>" on standard error and exits with status 1.
[[noreturn]] void StartupFailure(const char* file, const char* problem);
