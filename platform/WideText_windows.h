// Windows only: UTF-8 to and from the system's wide strings, the form every file and window call takes here.
#pragma once
#include <string>

namespace kit::win {

std::wstring toWide(const std::string& utf8);
std::string toUtf8(const std::wstring& wide);

}  // namespace kit::win
