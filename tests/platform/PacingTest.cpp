// Frame pacing on a clock the test controls: frames fall due a period apart, and a stall restarts the schedule.
#include <gtest/gtest.h>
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

TEST(FramePacer, HeadlessDelayReturnsAtOnce) {
    headless::enable();
    initgraph(1000, 720, 0);
    for (int i = 0; i < 1000; ++i) delay_fps(80);  // would take 12.5 s if it waited
    SUCCEED();
}
