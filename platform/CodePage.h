// The game's code page for typed characters: GBK (code page 936), as the texts and key codes use it.
#pragma once
#include <string>

namespace kit {

// The GBK bytes of one character given in UTF-8; empty when GBK has no such character.
std::string toGbk(const std::string& utf8Char);

}  // namespace kit
