// Telling the player why the game cannot start, where standard error reaches nobody.
#pragma once

// Shows `text` in a message box when nothing receives the process's standard error (a program started from the
// Windows desktop has no console); does nothing otherwise, and on systems whose desktop shows standard error.
void showerrorbox(const char* text);
