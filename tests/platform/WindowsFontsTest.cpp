// Windows' own Song and Kai faces, in the files and with the names that Windows gives them, are taken for "宋体" and
// "楷体" (and found by either name, in a collection too) over any stand-in: the path that real Windows takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Fonts.h"

namespace fs = std::filesystem;

namespace {

// The fonts come from tests/platform/fonts/make_windows_fonts.py, which packaging/windows/test.sh runs.
TEST(WindowsFonts, SimSunAndKaiTiAreTakenByTheirChineseOrEnglishNames) {
    const char* made = std::getenv("KELVORA_WINDOWS_FONTS");
    if (!made || !*made) GTEST_SKIP() << "KELVORA_WINDOWS_FONTS names no folder of fonts named like Windows' own";
    // Installed for the user alone, as fonts installed without administrator rights are: the per-user folder.
    const fs::path local = fs::temp_directory_path() / ("kelvora-fonts-" + std::to_string(std::rand()));
    const fs::path fonts = local / "Microsoft" / "Windows" / "Fonts";
    fs::create_directories(fonts);
    for (const char* file : {"simsun.ttc", "simkai.ttf"}) fs::copy_file(fs::path(made) / file, fonts / file);
    ASSERT_EQ(_wputenv_s(L"LOCALAPPDATA", local.wstring().c_str()), 0);

    const struct {
        const char* family;
        const char* file;
        int index;
    } cases[] = {
        {"宋体", "simsun.ttc", 0}, {"SimSun", "simsun.ttc", 0}, {"楷体", "simkai.ttf", 0}, {"KaiTi", "simkai.ttf", 0},
        {"新宋体", "simsun.ttc", 1},  // no file is known for it: found by reading every installed font
    };
    for (const auto& c : cases) {
        const kit::FaceRef face = kit::resolveFace(c.family);
        EXPECT_TRUE(face.path.ends_with(std::string("/") + c.file)) << c.family << " is drawn from " << face.path;
        EXPECT_EQ(face.index, c.index) << c.family;
    }
    fs::remove_all(local);
}

}  // namespace
