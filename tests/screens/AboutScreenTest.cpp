// The about screen driven frame by frame: its texts, the address boxes, the name counter with its picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Headless.h"
#include "Pixels.h"
#include "screens/AboutScreen.h"
#include "screens/AssetFiles.h"

namespace {

// Runs the about screen without a real window: a test queues mouse messages, calls step(), which
// takes one message a frame, and then checks the pixels, the counter's text and colour, and the
// addresses recorded in place of opening a browser. AboutScreen::count is static and carries over
// from one screen and one test to the next, so the tests compare it with a value read beforehand
// and never with a fixed number.
constexpr color_t kBlue = 0x0000FF;
constexpr color_t kMagenta = 0xFF00FF;
const Rect kCounter{55, 50, 300, 50};

class AboutScreenTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        headless::set_url_opener([this](const std::string& address) { opened.push_back(address); });
    }
    void TearDown() override {
        // The opener set in SetUp holds this fixture's pointer, so it must be replaced before the
        // fixture is gone. Its successor fails the running test if an address is opened outside
        // this fixture.
        headless::set_url_opener([](const std::string&) { ADD_FAILURE() << "a browser would have opened"; });
        headless::reset_input();
    }
    static std::string counterText(int n) { return "o(*￣▽￣*)你点了" + std::to_string(n) + "次"; }

    std::vector<std::string> opened;
};

// The picture's pixels as putimage lays them on a cleared window.
std::vector<color_t> PicturePixels(int& w, int& h) {
    // Clears the window and leaves only the picture on it, so a caller that needs the earlier
    // pixels must read them first.
    PIMAGE love = newimage();
    getimage(love, kAssetFiles[kLovePicture], 10, 10);
    w = getwidth(love);
    h = getheight(love);
    cleardevice();
    putimage(15, 35, love, SRCCOPY);
    delimage(love);
    return Region(15, 35, w, h);
}

TEST_F(AboutScreenTest, DrawsCreditsInMagentaAndTheRestInBlueWhereTheyBelong) {
    AboutScreen screen;
    ASSERT_TRUE(screen.step());
    const std::vector<Rect> magenta = {{220, 150, 900, 50}, {300, 210, 900, 50}};
    const Rect back{800, 620, 200, 100}, heading{380, 50, 400, 100}, invitation{100, 410, 1000, 50};
    const Rect site{300, 490, 700, 38}, code{300, 566, 700, 38};
    // The third box lies inside the first and starts at x = 370, the left edge of the clickable
    // names.
    for (const Rect& r : {magenta[0], magenta[1], Rect{370, 150, 400, 50}}) {
        SCOPED_TRACE(r.x);
        EXPECT_GT(CountColour(r, kMagenta), 200);
    }
    for (const Rect& r : {back, heading, invitation, site, code}) {
        SCOPED_TRACE(r.y);
        EXPECT_GT(CountColour(r, kBlue), 100);
    }
    // Together with the minimum counts above, this catches text that strays from its place as well
    // as text that is absent.
    EXPECT_EQ(CountColourOutside(magenta, kMagenta), 0);
    EXPECT_EQ(CountColourOutside({back, heading, invitation, {300, 490, 800, 150}}, kBlue), 0);
    // Site on the first line, code-hosting page on the third: the second stays empty.
    EXPECT_EQ(CountColour({300, 530, 700, 34}, kBlue), 0);
    EXPECT_EQ(screen.counterText(), std::string());
}

TEST_F(AboutScreenTest, AddressBoxesOpenTheirAddressWithAnyButton) {
    struct Case {
        int x, y;
        unsigned button;
        const char* opens;  // nullptr: nothing
    };
    // Both boxes include their edges: x from 300 to 750, y from 490 to 540 for the site and from
    // 560 to 610 for the code page. The misses lie in the gap between them or one pixel outside.
    const Case cases[] = {
        {300, 490, kLeft, KELVORA_SITE_URL}, {750, 540, kRight, KELVORA_SITE_URL},
        {300, 560, kMiddle, KELVORA_CODE_URL}, {750, 610, kLeft, KELVORA_CODE_URL},
        {500, 545, kLeft, nullptr}, {751, 500, kLeft, nullptr},
        {299, 580, kLeft, nullptr}, {500, 611, kLeft, nullptr},
    };
    AboutScreen screen;
    const int clicks = AboutScreen::count;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        opened.clear();
        Press(c.x, c.y, c.button);
        ASSERT_TRUE(screen.step());
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.opens} : std::vector<std::string>{});
    }
    // The same point opened the site when pressed, so only the kind of message differs here.
    Push(mouse_msg_up, 300, 490);
    Push(mouse_msg_move, 300, 490);
    Push(mouse_msg_wheel, 300, 490);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(screen.step());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(AboutScreen::count, clicks);
    EXPECT_EQ(screen.counterText(), std::string());
}

TEST_F(AboutScreenTest, NameClickShowsTheCountInARandomColourUnderThePicture) {
    AboutScreen screen;
    ASSERT_TRUE(screen.step());
    // Has to be read before PicturePixels clears the window.
    const std::vector<color_t> beforeClick = Region(15, 35, 340, 65);
    int w = 0, h = 0;
    const std::vector<color_t> picture = PicturePixels(w, h);
    ASSERT_GT(w, 1);

    // The colour comes from rand(), red, green, blue in that order, each modulo 255.
    std::srand(1234);
    // Declarators in one declaration are evaluated left to right, which fixes the order of the
    // three draws.
    const int r = std::rand() % 255, g = std::rand() % 255, b = std::rand() % 255;
    const color_t colour = (r << 16) | (g << 8) | b;
    // Seeding again makes the screen draw the same three numbers, provided that nothing else calls
    // rand() before the click is handled.
    std::srand(1234);
    const int next = AboutScreen::count + 1;
    Press(420, 175);
    ASSERT_TRUE(screen.step());
    EXPECT_EQ(AboutScreen::count, next);
    EXPECT_EQ(screen.counterText(), counterText(next));
    EXPECT_EQ(screen.counterColour(), colour);
    EXPECT_NE(Region(15, 35, 340, 65), beforeClick);
    // In this same frame: the text where the picture leaves it visible, and the picture over it.
    EXPECT_GT(CountColour({15 + w, 50, 355 - 15 - w, 50}, colour), 50);
    // Text drawn over the picture would change these pixels, so equality also proves the drawing
    // order.
    EXPECT_TRUE(Region(15, 35, w, h) == picture);
    // Clicks counted in earlier tests may make this one a tenth click, which opens the site.
    EXPECT_TRUE(opened.empty() || next % 10 == 0);

    // Both stay on the following frames.
    ASSERT_TRUE(screen.step());
    EXPECT_TRUE(Region(15, 35, w, h) == picture);
    EXPECT_GT(CountColour({15 + w, 50, 355 - 15 - w, 50}, colour), 50);
}

TEST_F(AboutScreenTest, NameBoxEdges) {
    const struct {
        int x, y;
        unsigned button;
        bool counts;
    } cases[] = {
        {370, 150, kLeft, true}, {470, 200, kLeft, true}, {420, 175, kRight, true}, {420, 175, kMiddle, true},
        {471, 200, kLeft, false}, {420, 201, kLeft, false}, {369, 175, kLeft, false}, {420, 149, kLeft, false},
    };
    AboutScreen screen;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        // Read anew for each case, since the hits before it have raised the count.
        const int before = AboutScreen::count;
        Press(c.x, c.y, c.button);
        ASSERT_TRUE(screen.step());
        EXPECT_EQ(AboutScreen::count, before + (c.counts ? 1 : 0));
    }
}

TEST_F(AboutScreenTest, EveryTenthNameClickOpensTheSiteOverAllVisits) {
    std::srand(99);
    const int first = AboutScreen::count;
    int sinceOpen = 0;
    // Three visits, leaving in between; 25 clicks in all cross two multiples of ten.
    for (int visit = 0; visit < 3; ++visit) {
        AboutScreen screen;
        // The visits make 10, 5 and 10 clicks, so the tens have to be counted across screens.
        for (int i = 0; i < (visit == 1 ? 5 : 10); ++i) {
            opened.clear();
            Press(400, 160);
            ASSERT_TRUE(screen.step());
            const int n = AboutScreen::count;
            EXPECT_EQ(screen.counterText(), counterText(n));
            const color_t c = screen.counterColour();
            // A remainder modulo 255 is at most 254, so no channel reaches 255.
            EXPECT_TRUE((c >> 16) <= 254 && ((c >> 8) & 0xFF) <= 254 && (c & 0xFF) <= 254);
            if (n % 10 == 0) {
                EXPECT_EQ(opened, std::vector<std::string>{KELVORA_SITE_URL}) << "click " << n;
                ++sinceOpen;
            } else {
                EXPECT_TRUE(opened.empty()) << "click " << n;
            }
        }
        Press(800, 620);
        ASSERT_FALSE(screen.step());
    }
    // Counts the multiples of ten passed: from 7 the clicks run to 32, and 32 / 10 - 7 / 10 = 3;
    // from 0 they run to 25, which gives 2.
    EXPECT_EQ(sinceOpen, (first + 25) / 10 - first / 10);
    EXPECT_GE(sinceOpen, 2);
}

TEST_F(AboutScreenTest, ANewVisitHidesTheCounterUntilTheNamesAreClickedAgain) {
    int w = 0, h = 0;
    const std::vector<color_t> picture = PicturePixels(w, h);
    std::vector<color_t> fresh;
    {
        AboutScreen screen;
        ASSERT_TRUE(screen.step());
        fresh = Snapshot();
        // All three presses are queued at once, so three frames are needed to take them.
        for (int i = 0; i < 3; ++i) Press(450, 190);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(screen.step());
        // The far corner of the back button's box, pressed with the right button.
        Press(1000, 720, kRight);
        ASSERT_FALSE(screen.step());
        // Once left, the screen keeps answering false, even with no new message.
        EXPECT_FALSE(screen.step());
    }
    const int clicks = AboutScreen::count;
    AboutScreen again;
    ASSERT_TRUE(again.step());
    EXPECT_EQ(again.counterText(), std::string());
    EXPECT_EQ(again.counterColour(), 0xFFFFFFu);
    EXPECT_TRUE(Snapshot() == fresh);  // neither counter nor picture
    Press(450, 190);
    ASSERT_TRUE(again.step());
    // The count went on while the counter was hidden; only its display starts afresh.
    EXPECT_EQ(again.counterText(), counterText(clicks + 1));
    EXPECT_TRUE(Region(15, 35, w, h) == picture);
}

TEST_F(AboutScreenTest, TakesOneMessagePerFrameAndNoKeys) {
    AboutScreen screen;
    headless::push_key('1');
    Press(420, 175);
    Press(800, 620);
    ASSERT_TRUE(screen.step());   // the name click
    ASSERT_FALSE(screen.step());  // then the back button
    // The key pushed first is still waiting after both frames, so the screen neither took it nor
    // let it hold up the mouse messages.
    EXPECT_TRUE(kbhit());
}

}  // namespace
