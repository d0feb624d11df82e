// Breaking a text into the lines that fit a width: "\n" ends a line, long lines break between words and between
// Chinese characters.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace kit {

// `measure` gives the drawn width of a piece of UTF-8 text. Returns the lines in order, without their "\n".
std::vector<std::string> wrapText(const std::string& text, int maxWidth,
                                  const std::function<int(const std::string&)>& measure);

}  // namespace kit
