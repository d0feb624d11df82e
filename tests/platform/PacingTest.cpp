// Frame pacing on a clock the test controls: frames fall due a period apart, and a stall restarts the schedule.
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "platform/FramePacer.h"
#include "platform/graphics.h"
#include "platform/headless.h"

TEST(FramePacer, FramesFallDueOnePeriodApartAndAStallStartsTheScheduleAfresh) {
    kit::FramePacer pacer;
    std::int64_t now = 1'000'000;
    EXPECT_EQ(pacer.next(now, 80), now);  // the first frame is due at once
    // A quick frame waits for the rest of its 12.5 ms.
    now += 2'000;
    EXPECT_EQ(pacer.next(now, 80), 1'012'500);
    now = 1'012'500 + 1'000;
    EXPECT_EQ(pacer.next(now, 80), 1'025'000);
    // A frame a little late does not wait, and the schedule keeps its beat rather than drifting.
    now = 1'025'000 + 15'000;
    EXPECT_EQ(pacer.next(now, 80), 1'037'500);
    EXPECT_LT(1'037'500, now);
    now += 100;
    EXPECT_EQ(pacer.next(now, 80), 1'050'000);
    // A long stall (a long solve): no hurrying through the missed frames, the schedule restarts from now.
    now = 3'000'000;
    EXPECT_EQ(pacer.next(now, 80), now);
    now += 500;
    EXPECT_EQ(pacer.next(now, 80), 3'012'500);
    // Another rate restarts the schedule too.
    EXPECT_EQ(pacer.next(now, 40), now);
    EXPECT_EQ(pacer.next(now, 40), now + 25'000);
}

namespace {
// A clock that moves only when the test moves it, or when pacing waits on it; every wait is recorded.
std::int64_t scriptedNow = 0;
std::vector<std::int64_t> waits;
kit::FrameClock Scripted() {
    scriptedNow = 1'000'000;
    waits.clear();
    return {[] { return scriptedNow; }, [](std::int64_t micros) {
                waits.push_back(micros);
                scriptedNow += micros;
            }};
}
}  // namespace

TEST(FramePacer, AFrameWaitsForTheRestOfItsPeriodAndALateOneDoesNotWait) {
    const kit::FrameClock clock = Scripted();
    kit::FramePacer pacer;
    kit::waitForFrame(pacer, clock, 80);  // the first frame is due at once
    EXPECT_TRUE(waits.empty());
    scriptedNow += 2'000;  // a quick frame
    kit::waitForFrame(pacer, clock, 80);
    EXPECT_EQ(waits, std::vector<std::int64_t>{10'500});
    EXPECT_EQ(scriptedNow, 1'012'500);
    scriptedNow += 20'000;  // a slow one
    kit::waitForFrame(pacer, clock, 80);
    EXPECT_EQ(waits.size(), 1u);
}

// Headless, delay_fps neither waits nor presents: 1000 frames would otherwise ask for 12.5 s of waiting.
TEST(FramePacer, HeadlessDelayNeverWaits) {
    kit::FrameClock& clock = kit::frameClock();
    const kit::FrameClock real = clock;
    clock = Scripted();
    headless::enable();
    initgraph(1000, 720, 0);
    for (int i = 0; i < 1000; ++i) {
        delay_fps(80);
        scriptedNow += 100;
    }
    clock = real;
    EXPECT_TRUE(waits.empty()) << waits.size() << " waits, the first " << waits.front() << " us";
}
