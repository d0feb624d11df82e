// Installing: the files land where a Linux desktop looks, and the launcher starts the game in its data folder.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Child.h"
#include "shell/Assets.h"

namespace fs = std::filesystem;

namespace {

fs::path MakeTemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "kelvora-install-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::string Read(const fs::path& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

TEST(Install, PutsTheGameWhereADesktopLooksAndStartsItInItsDataFolder) {
    const fs::path work = MakeTemporaryFolder();
    const fs::path prefix = work / "usr";
    const ChildRun install = RunChild(KELVORA_CMAKE, work, 300,
                                      {"--install", KELVORA_BUILD_DIR, "--prefix", prefix.string(), "--component", "game"});
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    const fs::path data = prefix / KELVORA_DATADIR / "kelvora";
    EXPECT_TRUE(fs::is_regular_file(prefix / KELVORA_LIBEXECDIR / "kelvora" / "kelvora"));
    for (int i = 1; i <= 13; ++i) {
        SCOPED_TRACE(AssetPath(i));
        ASSERT_TRUE(fs::exists(data / AssetPath(i)));
        EXPECT_EQ(fs::file_size(data / AssetPath(i)), static_cast<std::uintmax_t>(record[i]));
    }
    // The Song and Kai stand-ins lie beside Source/, below the folder that the launcher starts the game in.
    for (const char* file : {"uming-subset.ttf", "ukai-subset.ttf", "ARPHICPL.TXT"})
        EXPECT_TRUE(fs::is_regular_file(data / "fonts" / file)) << file;
    EXPECT_TRUE(fs::is_regular_file(prefix / KELVORA_DATADIR / "icons/hicolor/32x32/apps/kelvora.png"));
    const std::string desktop = Read(prefix / KELVORA_DATADIR / "applications/kelvora.desktop");
    EXPECT_NE(desktop.find("\nExec=kelvora\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("\nIcon=kelvora\n"), std::string::npos) << desktop;
    const fs::path launcher = prefix / KELVORA_BINDIR / "kelvora";
    ASSERT_TRUE(fs::is_regular_file(launcher));
    EXPECT_NE(fs::status(launcher).permissions() & fs::perms::owner_exec, fs::perms::none);

    // Started from elsewhere, it passes the asset check and goes on to its window; moved as a whole, too.
    const fs::path elsewhere = work / "elsewhere";
    fs::create_directory(elsewhere);
    const ChildRun run = RunChild(launcher.string(), elsewhere);
    EXPECT_TRUE(run.openedDisplay) << run.err;
    fs::rename(prefix, work / "moved");
    const ChildRun moved = RunChild((work / "moved" / KELVORA_BINDIR / "kelvora").string(), elsewhere);
    EXPECT_TRUE(moved.openedDisplay) << moved.err;

    fs::remove_all(work);
}

}  // namespace
