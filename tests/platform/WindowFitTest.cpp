// The window's scale and place on a monitor's work area, and pointer positions mapped back to the window image.
#include <gtest/gtest.h>
#include "platform/WindowFit.h"

namespace {

using kit::Box;
using kit::Frame;

std::string show(const Box& b) {
    return "(" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.w) + ", " +
           std::to_string(b.h) + ")";
}

// Frames of a fixed-size window with its caption bar, as Windows draws them at each scale.
constexpr Frame k100{3, 26, 3, 3};
constexpr Frame k125{4, 32, 4, 4};
constexpr Frame k150{5, 39, 5, 5};

TEST(FitWindow, TakesTheDisplaysScaleOrLessWhereTheFramedWindowWouldNotFitAndCentresIt) {
    const struct {
        const char* what;
        Box work;
        Frame frame;
        double scale;
        Box client;
    } cases[] = {
        {"100 % leaves everything as it was", {0, 0, 1920, 1040}, k100, 1.0, {460, 171, 1000, 720}},
        {"125 % on a 1080p screen", {0, 0, 1920, 1040}, k125, 1.25, {335, 84, 1250, 900}},
        // 1500 x 1080 would be taller than the screen: the caption bar sits on the work area's top edge.
        {"150 % on a 1080p screen", {0, 0, 1920, 1040}, k150, 1.5, {268, 39, 1383, 996}},
        {"200 %, a whole multiple", {0, 0, 3840, 2080}, k150, 2.0, {920, 337, 2000, 1440}},
        {"100 % in a 1280 x 720 desktop", {0, 0, 1280, 720}, k100, 1.0, {160, 26, 959, 691}},
        {"a second monitor left of and above the first, with a top panel", {-1366, -200, 1366, 741}, k100, 1.0,
         {-1177, -174, 988, 712}},
        {"no frame, as under a bare X server", {0, 0, 1280, 1024}, Frame{}, 1.0, {140, 152, 1000, 720}},
        {"a report of no scale counts as 100 %", {0, 0, 1920, 1040}, k100, 0.0, {460, 171, 1000, 720}},
        // A work area of nonsense size: a window of a quarter size, its caption bar at the area's top left.
        {"a tiny work area", {0, 0, 100, 100}, k100, 1.0, {3, 26, 250, 180}},
    };
    for (const auto& c : cases) {
        const Box got = kit::fitWindow(c.work, c.frame, c.scale, 1000, 720).client;
        EXPECT_EQ(show(got), show(c.client)) << c.what;
        if (c.work.w >= 1000 / 4 + 6) {  // where it can, the whole framed window lies in the work area
            EXPECT_GE(got.y - c.frame.top, c.work.y) << c.what;
            EXPECT_LE(got.y + got.h + c.frame.bottom, c.work.y + c.work.h) << c.what;
            EXPECT_GE(got.x - c.frame.left, c.work.x) << c.what;
            EXPECT_LE(got.x + got.w + c.frame.right, c.work.x + c.work.w) << c.what;
        }
    }
}

TEST(FitWindow, KeepsAWindowWhereItIsAndMovesItOnlyBackIntoTheWorkArea) {
    const Box work{0, 30, 1920, 1050};
    const struct {
        const char* what;
        Box current;
        Box client;
    } cases[] = {
        {"inside: stays", {100, 200, 1000, 720}, {100, 200, 1000, 720}},
        {"caption bar above the top edge", {100, 10, 1000, 720}, {100, 56, 1000, 720}},
        {"past the right and the bottom edge", {1500, 900, 1000, 720}, {917, 357, 1000, 720}},
        {"left of the left edge", {-400, 200, 1000, 720}, {3, 200, 1000, 720}},
        {"brought from a 150 % monitor: takes this one's size", {100, 200, 1500, 1080}, {100, 200, 1000, 720}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(kit::fitWindow(work, k100, 1.0, 1000, 720, &c.current).client), show(c.client)) << c.what;
}

TEST(ToImage, MapsPointsOfTheShownWindowBackToTheWindowImage) {
    const struct {
        int coordinate, shown, image, expected;
    } cases[] = {
        {0, 1500, 1000, 0},      {1, 1500, 1000, 0},       {2, 1500, 1000, 1},     {1499, 1500, 1000, 999},
        {1500, 1500, 1000, 1000}, {-1, 1500, 1000, -1},    {-30, 1500, 1000, -20}, {719, 690, 720, 750},
        {689, 690, 720, 718},    {345, 690, 720, 360},     {2000, 2000, 1000, 1000}, {1999, 2000, 1000, 999},
        {567, 1000, 1000, 567},  {-5, 1000, 1000, -5},     {42, 0, 1000, 42},  // no window: as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::toImage(c.coordinate, c.shown, c.image), c.expected)
            << c.coordinate << " of " << c.shown << " shown for " << c.image;
}

}  // namespace
