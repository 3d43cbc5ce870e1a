#include "platform/input.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Pacing : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_enable(1000);
        pacing_reset();
    }
    void TearDown() override { headless_disable(); }

    // Runs one frame that works for `work_ms` and returns the whole frame's
    // length on the virtual clock.
    uint32_t frame(uint32_t work_ms)
    {
        uint32_t start = plat_ticks();
        headless_advance(work_ms);
        pacing_end_frame();
        return plat_ticks() - start;
    }
};

TEST_F(Pacing, IdleGroupSleepsTenMillisecondsShortOfEachBudget)
{
    for (int group = 0; group < 3; group++) {
        EXPECT_EQ(frame(0), 24u);
        EXPECT_EQ(frame(0), 24u);
        EXPECT_EQ(frame(0), 42u);
    }
}

TEST_F(Pacing, OverrunCarriesIntoTheNextFrame)
{
    EXPECT_EQ(frame(50), 50u);   // no sleep, 16 ms carried
    // 18 ms of budget left: it sleeps 8 of them, waking 10 ms early.
    uint64_t slept_before = headless_slept_us();
    EXPECT_EQ(frame(0), 8u);
    EXPECT_EQ(headless_slept_us() - slept_before, 8000u);
}

TEST_F(Pacing, ThirdOverrunInARowDropsTheDebt)
{
    EXPECT_EQ(frame(50), 50u);   // carry 16
    EXPECT_EQ(frame(50), 50u);   // carry 32
    EXPECT_EQ(frame(50), 50u);   // group over budget by far: debt dropped
    EXPECT_EQ(headless_slept_us(), 0u);
    // A fresh group starts with a clean slate.
    EXPECT_EQ(frame(0), 24u);
    EXPECT_EQ(frame(0), 24u);
    EXPECT_EQ(frame(0), 42u);
}

TEST_F(Pacing, LongGroupFrameCorrectsTheShortFrames)
{
    EXPECT_EQ(frame(30), 30u);   // 4 ms left: too little to sleep
    EXPECT_EQ(frame(0), 24u);
    // 54 ms of the group used: 46 left, sleeps 36.
    EXPECT_EQ(frame(0), 36u);
}

TEST_F(Pacing, ClockJumpsBetweenReadsNeverGiveAHugeOrNegativeSleep)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> reads;   // now, t, fresh, final (relative to start)
        uint64_t max_sleep_us;
    };
    const Case cases[] = {
        // The fresh read jumps back before the frame's end: without care the
        // sleep would be the whole jump long.
        {"fresh read far in the past", {0, 0, 0u - 900u, 0}, 24000},
        // The fresh read jumps past the deadline: nothing to sleep.
        {"fresh read past the deadline", {0, 0, 500, 500}, 0},
        // The first read goes back: treated as a full 34 ms frame, no sleep.
        {"now before the previous frame", {0u - 5000u, 0, 0, 0}, 0},
        // The check read is already too late.
        {"check read late", {0, 30, 30, 30}, 0},
    };
    for (const Case& c : cases) {
        headless_enable(100000);
        pacing_reset();
        std::vector<uint32_t> absolute;
        for (uint32_t r : c.reads)
            absolute.push_back(100000 + r);
        headless_script_ticks(absolute.data(), (int)absolute.size());
        pacing_end_frame();
        EXPECT_LE(headless_slept_us(), c.max_sleep_us) << c.what;
    }
}

TEST_F(Pacing, ClockGoingBackInTheGroupFrameCountsAsAFullGroup)
{
    frame(0);
    frame(0);
    // The group started at 1000; the clock now stands at 900.
    headless_set_time(900);
    uint64_t before = headless_slept_us();
    pacing_end_frame();
    EXPECT_EQ(headless_slept_us(), before);
    EXPECT_EQ(plat_ticks(), 900u);
    // The pacer goes on normally afterwards.
    EXPECT_EQ(frame(0), 24u);
}

} // namespace
