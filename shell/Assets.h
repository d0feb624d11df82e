// The thirteen asset files below Source/ and the start-up check of their exact lengths and content.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

// Expected lengths in bytes, in the order the check visits them: index 0 is unused,
// 1..9 the digit tiles Source/ext1.qel..ext9.qel, 10 and 11 the two backgrounds,
// 12 the font Source/qel.ttf and 13 the about screen's picture Source/love.qel.
// These are the lengths of the files that ship in Source/; whoever regenerates the
// assets updates them here (a test compares the two).
extern const int record[14];

// The relative path of asset i (1..13), as the screens load it: "Source/ext3.qel", "Source/qel.ttf", ...
std::string AssetPath(int i);

// The first asset that fails the check, with what is wrong with it.
struct AssetFault {
    std::string file;     // relative path, e.g. "Source/ext3.qel"
    std::string problem;  // "missing", "expected 1876 bytes, found 1877", ...
};

// Checks the assets below `base` in order and stops at the first that is missing, unreadable,
// of another length or, for a picture, cannot be decoded; later files are not looked at. The
// font is tried when it is registered (RegisterFont).
std::optional<AssetFault> CheckAssets(const std::filesystem::path& base = ".");
