// The check that every asset file exists with exactly its length and decodes.
#include "shell/Assets.h"

#include <fstream>
#include <system_error>

#include "platform/graphics.h"

std::optional<AssetFault> CheckAssets(const std::filesystem::path& base) {
    namespace fs = std::filesystem;
    for (int i = 1; i <= kAssetCount; ++i) {
        const std::string file = AssetPath(i);
        const fs::path path = base / file;
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (!fs::exists(status)) return AssetFault{file, "missing"};
        // A folder of that name would "open" on Linux and report a nonsense length.
        if (!fs::is_regular_file(status)) return AssetFault{file, "not a regular file"};
        // The screens read the file later without looking at the result, so make sure now that they can.
        if (!std::ifstream(path, std::ios::binary)) return AssetFault{file, "cannot be opened for reading"};
        const std::uintmax_t size = fs::file_size(path, error);
        if (error) return AssetFault{file, "cannot be read: " + error.message()};
        if (size != static_cast<std::uintmax_t>(record[i])) {
            return AssetFault{file, "expected " + std::to_string(record[i]) + " bytes, found " + std::to_string(size)};
        }
        // A damaged picture of the right length would otherwise show as a single black pixel; the font is tried
        // when it is registered.
        if (i != kFontAsset && !imagedecodes(path.string().c_str()))
            return AssetFault{file, "damaged: cannot be decoded as a picture"};
    }
    return std::nullopt;
}
