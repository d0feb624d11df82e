// A new, empty folder under the system's temporary folder, on every system the tests run on.
#pragma once
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto folder = std::filesystem::temp_directory_path() / (prefix + std::to_string(random() % 1000000007));
        if (std::filesystem::create_directory(folder)) return folder;  // false: it existed, another run has it
    }
    throw std::runtime_error("cannot make a temporary folder");
}
