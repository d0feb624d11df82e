// The tile list stays short while the picture and the board stay those of a list that only grows.
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include "ScreenFixture.h"
#include "screens/AssetFiles.h"
#include "screens/SolverScreen.h"

namespace {
class TileListTest : public ScreenTest {
protected:
    // The unbounded list, replayed as it was first built: every tile drawn and entered on every frame.
    std::vector<InfOfImage> all;
    Sudoku reference;

    void Frame(SolverScreen& screen, int row, int col, int digit) {
        Type(screen, row, col, digit);
        all.push_back(InfOfImage{row, col, col * 50 + 102, row * 50 + 202, digit});
        for (const InfOfImage& t : all) reference.Insert(t.row, t.col, t.index);
    }
    // Drawing the whole long list over the frame changes nothing exactly when the frame already shows what the
    // long list shows: every pixel that it covers takes its last tile's colour either way.
    void ExpectSameAsUnbounded(const SolverScreen& screen, const std::function<PIMAGE(int)>& picture) {
        EXPECT_TRUE(SameDigits(screen.Editor().s1, reference));
        EXPECT_TRUE(SameMarks(screen.Editor().s1, reference));
        const std::vector<color_t> before = Snapshot();
        for (const InfOfImage& t : all) putimage(t.x, t.y, picture(t.index), SRCCOPY);
        EXPECT_TRUE(Snapshot() == before);
    }
};

TEST_F(TileListTest, HeldKeysAndOverwritesKeepOneTileACell) {
    SolverScreen screen;
    // A held key on one cell, then many cells overwritten again and again with clashing digits.
    for (int i = 0; i < 300; ++i) Frame(screen, 4, 4, 7);
    for (int i = 0; i < 600; ++i) Frame(screen, (i * 7) % 9, (i * 5) % 11 % 9, i % 9 + 1);
    for (int i = 0; i < 200; ++i) Frame(screen, i % 3, i % 2, (i * 4) % 9 + 1);
    ExpectSameAsUnbounded(screen, &TilePicture);
    EXPECT_LE(screen.Editor().Tiles().size(), 81u);

    // Across a clear both lists are empty and both boards start again.
    Down(800, 420);
    screen.step();
    all.clear();
    reference.Clear();
    for (int i = 0; i < 50; ++i) Frame(screen, i % 9, 8 - i % 9, (i * 2) % 9 + 1);
    ExpectSameAsUnbounded(screen, &TilePicture);
}

TEST_F(TileListTest, ADropAndAKeyInOneFrameOnTheSameCell) {
    // Both tiles enter the board in the same frame, the key's last: its digit wins, and the dropped digit's
    // marks are what the long list would have left.
    SolverScreen screen;
    Down(350, 120);  // tile 4
    screen.step();
    Up(225, 325);  // cell (2, 2), also selected
    Key('6');
    screen.step();
    reference.Insert(2, 2, 4);
    reference.Insert(2, 2, 6);
    EXPECT_TRUE(SameDigits(screen.Editor().s1, reference));
    EXPECT_TRUE(SameMarks(screen.Editor().s1, reference));
    EXPECT_EQ(CellDigit(2, 2), 6);
}

// Tile pictures of different sizes, some wider than a cell: a newer smaller tile must not hide that an older
// bigger one still shows around it, nor change which of two overlapping neighbours lies on top.
class MixedSizeTiles : public TileListTest {
protected:
    static void WriteBmp(const std::string& path, int w, int h, std::uint32_t seed) {
        const int pad = (4 - (w * 3) % 4) % 4;
        const std::uint32_t data = static_cast<std::uint32_t>((w * 3 + pad) * h);
        auto le = [](std::ofstream& f, std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        std::ofstream f(path, std::ios::binary);
        f.put('B');
        f.put('M');
        le(f, 54 + data, 4);
        le(f, 0, 4);
        le(f, 54, 4);
        le(f, 40, 4);
        le(f, static_cast<std::uint32_t>(w), 4);
        le(f, static_cast<std::uint32_t>(h), 4);
        le(f, 1, 2);
        le(f, 24, 2);
        le(f, 0, 4);
        le(f, data, 4);
        le(f, 2835, 4);
        le(f, 2835, 4);
        le(f, 0, 4);
        le(f, 0, 4);
        for (int y = h - 1; y >= 0; --y) {
            for (int x = 0; x < w; ++x) le(f, (seed * 2654435761u) ^ static_cast<std::uint32_t>(x * 7 + y * 131), 3);
            le(f, 0, pad);
        }
    }
    void SetUp() override {
        TileListTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("kelvora-tiles-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "Source");
        for (int k = 1; k <= 9; ++k) WriteBmp((dir / kAssetFiles[k]).string(), sizes[k], sizes[k], k);
        WriteBmp((dir / kAssetFiles[kPlayingBackground]).string(), 1000, 720, 99);
        home = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        for (int k = 1; k <= 9; ++k) {
            odd[k] = newimage();
            getimage(odd[k], kAssetFiles[k], 10, 10);
        }
    }
    void TearDown() override {
        for (int k = 1; k <= 9; ++k) delimage(odd[k]);
        std::filesystem::current_path(home);
        std::filesystem::remove_all(dir);
        TileListTest::TearDown();
    }
    static inline const int sizes[10] = {0, 30, 47, 60, 40, 72, 20, 55, 47, 35};
    static inline PIMAGE odd[10] = {};
    std::filesystem::path dir, home;
};

TEST_F(MixedSizeTiles, TheDrawingStaysThatOfTheLongList) {
    SolverScreen screen;
    ASSERT_EQ(getwidth(screen.Editor().Tile(5)), 72);
    for (int i = 0; i < 400; ++i) Frame(screen, (i / 3) % 3, (i / 2) % 4, (i * 5 + i / 7) % 9 + 1);
    for (int i = 0; i < 200; ++i) Frame(screen, i % 9, (i * 4) % 9, i % 9 + 1);
    ExpectSameAsUnbounded(screen, [](int d) { return odd[d]; });
    EXPECT_LE(screen.Editor().Tiles().size(), 81u * 9u);
}
}  // namespace
