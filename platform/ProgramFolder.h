// Where the running program lies, for the files that ship beside it.
#pragma once
#include <string>

// The folder that holds the running program, in UTF-8 with no separator at the end; empty when the system does
// not tell.
std::string programfolder();
