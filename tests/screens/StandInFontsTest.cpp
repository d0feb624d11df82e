// The fonts shipped for "宋体" and "楷体": taken only where the system has no Song or Kai face, holding every
// character drawn in those faces, and laying out the rules and about pages exactly as the full AR PL fonts do.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <functional>
#include <string>
#include <vector>

#include "Headless.h"
#include "Pixels.h"
#include "platform/Fonts.h"
#include "screens/AboutScreen.h"
#include "screens/RulesScreen.h"
#include "screens/SongKaiTexts.h"

namespace {

constexpr const char* kSong = "uming-subset.ttf";
constexpr const char* kKai = "ukai-subset.ttf";

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The code points of a UTF-8 text.
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k) c = c << 6 | (text[i + k] & 0x3F);
        out.push_back(c);
        i += length;
    }
    return out;
}

class StandInFonts : public HeadlessTest {
protected:
    static void SetUpTestSuite() {
        HeadlessTest::SetUpTestSuite();
        // The tests lie elsewhere than beside the build's fonts/, where the game finds them.
        headless::add_shipped_fonts(KELVORA_STAND_IN_FONTS);
    }
    void TearDown() override {
        headless::hide_installed_fonts(false);
        HeadlessTest::TearDown();
    }
    // The whole window after the first frame of a page.
    template <class Page>
    static std::vector<color_t> FirstFrame() {
        Page page;
        EXPECT_TRUE(page.step());
        return Snapshot();
    }
};

TEST_F(StandInFonts, TheSystemsSongAndKaiFacesWinAndTheShippedOnesStandInWhereThereAreNone) {
    const struct {
        const char* family;
        const char* shipped;  // the stand-in without installed fonts; nullptr: none, the game's own font
    } cases[] = {{"宋体", kSong}, {"SimSun", kSong}, {"楷体", kKai}, {"KaiTi", kKai}, {"No Such Face", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        headless::hide_installed_fonts(false);
        const std::string installed = kit::resolveFace(c.family).path;
        EXPECT_FALSE(EndsWith(installed, kSong) || EndsWith(installed, kKai)) << installed;
        headless::hide_installed_fonts(true);
        const std::string alone = kit::resolveFace(c.family).path;
        EXPECT_TRUE(c.shipped ? EndsWith(alone, c.shipped) : EndsWith(alone, "Source/qel.ttf")) << alone;
    }
}

TEST_F(StandInFonts, HoldEveryCharacterThatTheGameDrawsInTheirFaces) {
    headless::hide_installed_fonts(true);
    for (const char* family : {"宋体", "楷体"}) {
        SCOPED_TRACE(family);
        TTF_Font* font = kit::openFont(kit::resolveFace(family), 34);
        ASSERT_NE(font, nullptr);
        for (const char* text : {kCreditLine, kVersionLine, kInvitation, kAddresses})
            for (char32_t c : CodePoints(text))
                EXPECT_TRUE(c == '\n' || TTF_GlyphIsProvided32(font, c)) << "U+" << std::hex << static_cast<unsigned>(c) << " of " << text;
    }
}

TEST_F(StandInFonts, RulesAndAboutPagesLayOutExactlyAsWithTheFullFonts) {
    const std::vector<std::pair<const char*, std::function<std::vector<color_t>()>>> pages = {
        {"rules", FirstFrame<RulesScreen>}, {"about", FirstFrame<AboutScreen>}};
    for (const auto& [name, draw] : pages) {
        SCOPED_TRACE(name);
        headless::hide_installed_fonts(false);
        const std::vector<color_t> full = draw();
        headless::hide_installed_fonts(true);
        EXPECT_TRUE(draw() == full) << "the page differs when drawn with the shipped subsets";
    }
    ASSERT_TRUE(EndsWith(kit::resolveFace("宋体").path, kSong));  // so the comparison above was not of one font
}

// Run on its own (ctest's stand_in_fonts.no_installed_fonts) where the system truly has no font: with fontconfig
// given no font folder on Linux, in a Wine prefix without uming and ukai on Windows.
TEST_F(StandInFonts, DISABLED_TakenOnASystemWithoutSongOrKaiFaces) {
    EXPECT_TRUE(EndsWith(kit::resolveFace("宋体").path, kSong)) << kit::resolveFace("宋体").path;
    EXPECT_TRUE(EndsWith(kit::resolveFace("楷体").path, kKai)) << kit::resolveFace("楷体").path;
    AboutScreen about;
    ASSERT_TRUE(about.step());
    EXPECT_GT(CountColour({220, 150, 150, 50}, 0xFF00FF), 100);  // "本游戏由" in the Song stand-in
    EXPECT_GT(CountColour({300, 490, 450, 50}, 0x0000FF), 100);  // the site in the Kai stand-in
}

}  // namespace
