// The check that every asset file exists with exactly its length and decodes.
#include "shell/Assets.h"

#include <cctype>
#include <fstream>
#include <system_error>

#include "engine/Sudoku.h"
#include "platform/graphics.h"

namespace {

// What stopped a file from being looked at, as the system says it, in the lower case of the other problems:
// "permission denied", "too many levels of symbolic links". Reporting every one of them as "missing" sent the
// player looking for a file that was there.
std::string Unreachable(const std::error_code& error) {
    std::string why = error.default_error_condition().message();
    if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    return why;
}

}  // namespace

std::optional<AssetFault> CheckAssets(const std::filesystem::path& base) {
    namespace fs = std::filesystem;
    for (int i = 1; i <= kAssetCount; ++i) {
        const std::string file = AssetPath(i);
        const fs::path path = base / file;
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (status.type() == fs::file_type::not_found) return AssetFault{file, "missing"};
        if (error) return AssetFault{file, Unreachable(error)};
        // A folder of that name would "open" on Linux and report a nonsense length.
        if (!fs::is_regular_file(status)) return AssetFault{file, "not a regular file"};
        // The screens read the file later without looking at the result, so make sure now that they can.
        if (!std::ifstream(path, std::ios::binary)) return AssetFault{file, "cannot be opened for reading"};
        const std::uintmax_t size = fs::file_size(path, error);
        if (error) return AssetFault{file, "cannot be read: " + error.message()};
        if (size != static_cast<std::uintmax_t>(record[i])) {
            return AssetFault{file, "expected " + std::to_string(record[i]) + " bytes, found " + std::to_string(size)};
        }
        if (i == kFontAsset) continue;  // the font is tried when it is registered
        // The size comes from the picture's header before it is decoded: a few bytes can declare gigabytes of
        // pixels. No picture of the game is larger than the window it is drawn in.
        int width = 0, height = 0;
        if (getimagesize(path.string().c_str(), &width, &height) != 0)
            return AssetFault{file, "damaged: cannot be decoded as a picture"};
        if (width > SCR_WIDTH || height > SCR_HEIGHT) {
            return AssetFault{file, "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                        " pixels, larger than the " + std::to_string(SCR_WIDTH) + " x " +
                                        std::to_string(SCR_HEIGHT) + " window"};
        }
        // A damaged picture of the right length would otherwise show as a single black pixel.
        if (!imagedecodes(path.string().c_str(), SCR_WIDTH, SCR_HEIGHT))
            return AssetFault{file, "damaged: cannot be decoded as a picture"};
    }
    return std::nullopt;
}
