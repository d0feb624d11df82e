// The start-up check that every asset file exists with exactly its length and content.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

// The table of the files, their paths and lengths, is the screens' too.
#include "screens/AssetFiles.h"

// The first asset that fails the check, with what is wrong with it.
struct AssetFault {
    std::string file;     // relative path, e.g. "Source/ext3.qel"
    std::string problem;  // "missing", "expected 1876 bytes, found 1877", ...
};

// Checks the assets below `base` in order and stops at the first that is missing, unreadable,
// of another length or, for a picture, larger than the window or not decodable; later files are
// not looked at. The font is tried when it is registered (RegisterFont).
std::optional<AssetFault> CheckAssets(const std::filesystem::path& base = ".");
