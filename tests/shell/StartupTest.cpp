// Start-up: the size table against the shipped files, the check itself, and the game failing before any window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Child.h"
#include "PngBytes.h"
#include "TempFolder.h"
#include "shell/Assets.h"
#include "shell/Startup.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

TEST(Record, HoldsTheExactLengthsOfTheShippedAssets) {
    EXPECT_EQ(record[0], 0);
    for (int i = 1; i <= 13; ++i) {
        const std::string file = AssetPath(i);
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ(fs::file_size(file), static_cast<std::uintmax_t>(record[i]))
            << file << " changed: update `record` in screens/AssetFiles.cpp";
    }
    EXPECT_FALSE(CheckAssets().has_value());
}

TEST(AssetPath, NamesTheFilesInCheckingOrder) {
    EXPECT_EQ(AssetPath(1), "Source/ext1.qel");
    EXPECT_EQ(AssetPath(10), "Source/ext10.qel");
    EXPECT_EQ(AssetPath(11), "Source/ext11.qel");
    EXPECT_EQ(AssetPath(12), "Source/qel.ttf");
    EXPECT_EQ(AssetPath(13), "Source/love.qel");
}

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string Line(const fs::path& folder, const std::string& file, const std::string& problem) {
#ifdef _WIN32
    const fs::path full = folder / file;  // the form the child's working folder was given in
#else
    const fs::path full = fs::canonical(folder) / file;  // the form getcwd() gives
#endif
    return "kelvora: " + Utf8(fs::path(full).make_preferred()) + ": " + problem + "\n";
}

// A temporary working folder with a copy of Source/, removed afterwards.
class StartupFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = MakeTempFolder("kelvora-startup-");
        fs::copy("Source", folder / "Source", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path at(int i) const { return folder / AssetPath(i); }
    // The start-up's line for a file of this folder: its full path, in the system's separators.
    std::string line(const std::string& file, const std::string& problem) const { return Line(folder, file, problem); }
    void restore(int i) const { fs::copy_file(AssetPath(i), at(i), fs::copy_options::overwrite_existing); }
    void fill(int i, std::uintmax_t length, char byte) const { write(i, std::string(length, byte)); }
    void write(int i, const std::string& bytes) const {
        std::ofstream(at(i), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string read(int i) const {
        std::ifstream in(at(i), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Zeroes 16 bytes in the middle of the file: its length stays right.
    void damage(int i) const {
        std::fstream file(at(i), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(record[i] / 2));
        file << std::string(16, '\0');
    }

    fs::path folder;
};

using AssetCheck = StartupFolder;

// A picture of the right length is decoded too: damaged bytes would show as a single black pixel.
TEST_F(AssetCheck, RefusesAPictureOfTheRightLengthThatDoesNotDecode) {
    for (int i : {1, 5, 10, 11, 13}) {
        SCOPED_TRACE(AssetPath(i));
        damage(i);
        const auto fault = CheckAssets(folder);
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->file, AssetPath(i));
        EXPECT_EQ(fault->problem, "damaged: cannot be decoded as a picture");
        restore(i);
    }
    // The font is not a picture: other bytes of its length are left to its registration.
    fill(12, static_cast<std::uintmax_t>(record[12]), '\x5a');
    EXPECT_FALSE(CheckAssets(folder).has_value());
}

TEST_F(AssetCheck, StopsAtTheFirstBadFile) {
    fs::remove(at(3));
    fill(5, 1, 'x');
    const auto fault = CheckAssets(folder);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->file, "Source/ext3.qel");
    EXPECT_EQ(fault->problem, "missing");

    fs::remove_all(folder / "Source");
    EXPECT_EQ(CheckAssets(folder)->file, "Source/ext1.qel");
}

TEST_F(AssetCheck, RefusesAFolderInPlaceOfAFile) {
    fs::remove(at(13));
    fs::create_directory(at(13));
    const auto fault = CheckAssets(folder);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->file, "Source/love.qel");
    EXPECT_EQ(fault->problem, "not a regular file");
}

#ifndef _WIN32
// A file that cannot be looked at is not "missing": the player is told what the system said.
TEST_F(AssetCheck, NamesTheErrorThatKeptAFileFromBeingLookedAt) {
    fs::remove(at(3));
    fs::create_symlink(at(3).filename(), at(3));  // a link to itself
    const auto loop = CheckAssets(folder);
    ASSERT_TRUE(loop.has_value());
    EXPECT_EQ(loop->file, "Source/ext3.qel");
    EXPECT_EQ(loop->problem, "too many levels of symbolic links");

    // A folder that cannot be searched; root may search any, so the check runs as another user there.
    fs::permissions(folder / "Source", fs::perms::none);
    EXPECT_EXIT(
        {
            if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::exit(2);
            const auto fault = CheckAssets(folder);
            std::fprintf(stderr, "%s: %s\n", fault ? fault->file.c_str() : "-", fault ? fault->problem.c_str() : "-");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "Source/ext1.qel: permission denied");
    fs::permissions(folder / "Source", fs::perms::owner_all);
}
#endif

using GameStartup = StartupFolder;

// Every file missing, one byte longer and one byte shorter: status 1, one line naming it, no window.
TEST_F(GameStartup, EachBadAssetEndsWithStatusOneAndItsMessageBeforeAnyWindow) {
    for (int i = 1; i <= 13; ++i) {
        const std::string file = AssetPath(i);
        const std::uintmax_t size = static_cast<std::uintmax_t>(record[i]);
        const struct {
            const char* what;
            std::string message;
        } cases[] = {
            {"missing", "missing"},
            {"longer", "expected " + std::to_string(size) + " bytes, found " + std::to_string(size + 1)},
            {"shorter", "expected " + std::to_string(size) + " bytes, found " + std::to_string(size - 1)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(file + " " + c.what);
            if (c.what == std::string("missing")) fs::remove(at(i));
            else fs::resize_file(at(i), c.what == std::string("longer") ? size + 1 : size - 1);

            const ChildRun run = RunChild(KELVORA_EXE, folder);
            EXPECT_TRUE(run.exited);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, line(file, c.message));
            EXPECT_EQ(run.out, "");
            EXPECT_FALSE(run.openedDisplay);
            restore(i);
        }
    }
}

// No font at all, and a font whose glyph table is lost to one flipped byte of its entry in the table directory (its
// name, where it starts, how long it is): it still opens and names its face, but draws nothing.
TEST_F(GameStartup, AFontFileOfTheRightLengthThatDrawsNoGlyphsEndsWithStatusOne) {
    const std::string font = read(kFontAsset);
    std::size_t glyf = 0;  // the glyph table's entry: tag, checksum, offset, length
    for (std::size_t entry = 12; entry + 16 <= font.size() && !glyf; entry += 16)
        if (font.compare(entry, 4, "glyf") == 0) glyf = entry;
    ASSERT_NE(glyf, 0u);
    const struct {
        const char* what;
        std::size_t at;  // the byte flipped, 0 for a file of zeros
    } cases[] = {{"zeros", 0}, {"name", glyf}, {"offset", glyf + 8}, {"length", glyf + 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = c.at ? font : std::string(font.size(), '\0');
        if (c.at) bytes[c.at] = static_cast<char>(bytes[c.at] ^ 0x80);
        write(kFontAsset, bytes);
        const ChildRun run = RunChild(KELVORA_EXE, folder);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, line("Source/qel.ttf", "not a usable font"));
        EXPECT_FALSE(run.openedDisplay);
    }
}

// A picture may declare a size far beyond what it holds, or be a real one of hundreds of megapixels in a few
// kilobytes: decoding either took gigabytes. Its header is read first, and the game ends as for a damaged file.
TEST_F(GameStartup, APictureLargerThanTheWindowEndsWithStatusOneBeforeItIsDecoded) {
    const std::string rows((1 + 19000 / 8) * 19000, '\0');  // black 1-bit grey rows, each after its filter byte
    const struct {
        int asset;
        std::string bytes;
        const char* size;
    } cases[] = {
        {1, pngbytes::Declaring(read(1), 37800, 37800), "37800 x 37800"},
        {kMenuBackground, pngbytes::PaddedTo(pngbytes::File(19000, 19000, 1, 0, rows), record[kMenuBackground]),
         "19000 x 19000"},
        {kLovePicture, pngbytes::PaddedTo(pngbytes::File(1001, 1, 8, 0, std::string(1002, '\0')), record[kLovePicture]),
         "1001 x 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(AssetPath(c.asset));
        write(c.asset, c.bytes);
        const ChildRun run = RunChild(KELVORA_EXE, folder);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, line(AssetPath(c.asset), std::string("a picture of ") + c.size +
                                                        " pixels, larger than the 1000 x 720 window"));
        EXPECT_FALSE(run.openedDisplay);
        restore(c.asset);
    }
}

// A damaged palette tile, background or picture of the right length: as for a wrong length.
TEST_F(GameStartup, ADamagedPictureOfTheRightLengthEndsWithStatusOneBeforeAnyWindow) {
    for (int i : {5, 11, 13}) {
        SCOPED_TRACE(AssetPath(i));
        damage(i);
        const ChildRun run = RunChild(KELVORA_EXE, folder);
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, line(AssetPath(i), "damaged: cannot be decoded as a picture"));
        EXPECT_FALSE(run.openedDisplay);
        restore(i);
    }
}

// The other side of the checks above: with every file right, the game goes on to open its window
// (which here reaches only the stand-in display and is stopped there).
TEST_F(GameStartup, WithEveryFileRightTheGameGoesOnToOpenItsWindow) {
    const ChildRun run = RunChild(KELVORA_EXE, folder);
    EXPECT_TRUE(run.openedDisplay) << "status " << run.status << ", stderr: " << run.err;
    EXPECT_EQ(run.err.find("kelvora: "), std::string::npos) << run.err;
}

// A start in a folder without Source/ (a shortcut's wrong working folder, a console elsewhere) takes the Source/
// beside the program; with neither, the failure names the file beside the program by its full path.
TEST_F(GameStartup, AWorkingFolderWithoutSourceTakesTheOneBesideTheProgram) {
    const fs::path game = folder / "游戏 Kelvora";
    fs::create_directory(game);
    const fs::path program = game / fs::path(KELVORA_EXE).filename();
    fs::copy_file(KELVORA_EXE, program);
#ifdef _WIN32
    const fs::path elsewhere = std::getenv("windir");  // C:\windows, as from a console there
#else
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
#endif
    ChildRun run = RunChild(Utf8(program), elsewhere);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, Line(game, "Source/ext1.qel", "missing"));

    fs::rename(folder / "Source", game / "Source");
    run = RunChild(Utf8(program), elsewhere);
    EXPECT_TRUE(run.openedDisplay) << "status " << run.status << ", stderr: " << run.err;
    EXPECT_EQ(run.err.find("kelvora: "), std::string::npos) << run.err;
}

TEST(StartupFailureText, SaysItInTheGamesLanguageFirstThenInEnglish) {
    const std::string line = "kelvora: C:\\游戏\\Source\\ext3.qel: missing";
    const std::string text = StartupFailureText("C:\\游戏\\Source\\ext3.qel", line);
    EXPECT_EQ(text.rfind("Kelvora 无法启动", 0), 0u) << text;
    EXPECT_NE(text.find("\nC:\\游戏\\Source\\ext3.qel\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - line.size()), line) << text;
}

#ifndef _WIN32
// Without a display SDL would fall back to drawing into memory, and the game would run unseen for ever.
TEST_F(GameStartup, WithoutADisplayTheGameSaysSoAndEndsWithStatusOne) {
    const std::vector<std::vector<std::string>> environments = {
        {"SDL_VIDEODRIVER", "DISPLAY"},         // neither set
        {"SDL_VIDEODRIVER", "DISPLAY=:1999"},   // a display that does not exist
        {"SDL_VIDEODRIVER=", "DISPLAY"},        // the driver variable set but empty: as if unset
    };
    for (const auto& env : environments) {
        SCOPED_TRACE(env[0] + " " + env[1]);
        const ChildRun run = RunChild(KELVORA_EXE, folder, 10, {}, env);
        EXPECT_TRUE(run.exited) << "still running after 10 s";
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("kelvora: cannot open the window: no display could be opened: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

#endif

}  // namespace
