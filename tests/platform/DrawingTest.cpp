// The window image: its start, the background colour, clearing and lines.
#include <ostream>
#include <string>
#include "Fixture.h"

TEST(WindowStart, FreshImageIsBlackAndSetbkcolorRecoloursIt) {
    headless::enable();
    initgraph(1000, 720, 0);
    EXPECT_EQ(getpixel(0, 0), 0x000000u);
    EXPECT_EQ(getpixel(999, 719), 0x000000u);
    setcolor(0xFF0000);
    line(10, 10, 20, 10);  // not the background colour: stays red
    setbkcolor(0xFFFFFF);
    EXPECT_EQ(getpixel(500, 500), 0xFFFFFFu);
    EXPECT_EQ(getpixel(15, 10), 0xFF0000u);
    EXPECT_EQ(getpixel(-1, 0), 0u);
    EXPECT_EQ(getpixel(1000, 0), 0u);
    // A second initgraph starts a fresh black image.
    initgraph(1000, 720, 0);
    EXPECT_EQ(getpixel(15, 10), 0x000000u);
}

TEST_F(WindowImage, CleardeviceFillsWithBackgroundColour) {
    setcolor(0x0000FF);
    line(0, 0, 999, 719);
    cleardevice();
    EXPECT_EQ(countNot(0xFFFFFF, 0, 0, 1000, 720), 0);
}

struct LineCase {
    int thickness;
    int reach;  // how far the line reaches beyond the segment's end points and to either side of it
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << "thickness " << c.thickness << ", reach " << c.reach; }

class LineThickness : public WindowImage, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineThickness, HorizontalAndVerticalLinesHaveRoundEndsCentredOnTheEndPoints) {
    const auto [t, r] = GetParam();
    setcolor(0x0000FF);
    setlinestyle(0, 0, t);
    line(100, 200, 550, 200);
    // Across the middle: exactly `t` pixels, centred on y = 200.
    for (int y = 200 - r - 2; y <= 200 + r + 2; ++y)
        EXPECT_EQ(getpixel(300, y) == 0x0000FFu, std::abs(y - 200) <= r) << "y " << y;
    // Along the centre line the ends reach `r` pixels beyond each point.
    EXPECT_EQ(getpixel(100 - r, 200), 0x0000FFu);
    EXPECT_EQ(getpixel(100 - r - 1, 200), 0xFFFFFFu);
    EXPECT_EQ(getpixel(550 + r, 200), 0x0000FFu);
    EXPECT_EQ(getpixel(550 + r + 1, 200), 0xFFFFFFu);
    if (r > 1) {
        // Rounded: the corners of a square end are not painted (at thickness 3 the two shapes are the same pixels).
        EXPECT_EQ(getpixel(100 - r, 200 - r), 0xFFFFFFu);
        EXPECT_EQ(getpixel(550 + r, 200 + r), 0xFFFFFFu);
    }
    cleardevice();
    line(300, 200, 300, 650);
    EXPECT_EQ(count(0x0000FF, 290, 300, 21, 1), t);
    EXPECT_EQ(getpixel(300, 650 + r), 0x0000FFu);
    EXPECT_EQ(getpixel(300, 650 + r + 1), 0xFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Thicknesses, LineThickness,
                         ::testing::Values(LineCase{1, 0}, LineCase{3, 1}, LineCase{5, 2}),
                         [](const auto& p) { return "Thickness" + std::to_string(p.param.thickness); });

TEST_F(WindowImage, DiagonalAndClippedLinesStayWithinTheImage) {
    setcolor(0xFF00FF);
    setlinestyle(0, 0, 5);
    line(-50, -50, 800, 800);  // runs out of the image on both ends
    EXPECT_EQ(getpixel(0, 0), 0xFF00FFu);
    EXPECT_EQ(getpixel(500, 500), 0xFF00FFu);
    EXPECT_EQ(getpixel(999, 719), 0xFFFFFFu);  // the line passes (719, 719), far from this corner
    EXPECT_EQ(getpixel(719, 719), 0xFF00FFu);
    setlinestyle(0, 0, 1);
    line(10, 100, 20, 110);
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(getpixel(10 + i, 100 + i), 0xFF00FFu);
    line(5, 5, 5, 5);  // a single point
    EXPECT_EQ(getpixel(5, 5), 0xFF00FFu);
}
