// The start-up check that every asset file exists with exactly its length.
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

// Checks the assets below `base` in order and stops at the first that is missing, unreadable
// or of another length; later files are not looked at. Only existence and length count:
// a file of the right length with other bytes passes.
std::optional<AssetFault> CheckAssets(const std::filesystem::path& base = ".");
