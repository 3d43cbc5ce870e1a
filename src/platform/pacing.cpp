// Frames are paced in groups of three: 34 ms, 34 ms and whatever brings the
// group to 100 ms, which holds 30 frames per second on a millisecond clock.
// A frame that runs over carries its excess into the next ones, at most
// twice in a row; a third overrun drops the debt.
#include "platform/input.h"
#include "platform/platform.h"

namespace {

constexpr int64_t SHORT_BUDGET = 34;
constexpr int64_t GROUP_BUDGET = 100;
constexpr int64_t WAKE_EARLY = 10;
constexpr int MAX_CARRIES = 2;

int64_t last;
int64_t group_start;
int phase;
int64_t debt;
int overruns;

} // namespace

void pacing_reset()
{
    last = group_start = plat_ticks();
    phase = 0;
    debt = 0;
    overruns = 0;
}

void pacing_end_frame()
{
    int64_t prev = last;
    int64_t now = plat_ticks();
    last = now;
    int64_t budget;
    if (phase < 2) {
        if (now < prev)
            last = now = prev + SHORT_BUDGET;
        debt += now - prev;
        budget = SHORT_BUDGET;
    } else {
        if (now < group_start)
            last = now = group_start + GROUP_BUDGET;
        debt += now - group_start;
        budget = GROUP_BUDGET;
    }

    if (debt > budget && overruns < MAX_CARRIES) {
        debt -= budget;
        overruns++;
    } else {
        int64_t remaining = budget - debt;
        if (remaining > 0) {
            int64_t t = plat_ticks();
            if (last <= t && t < last + remaining - WAKE_EARLY) {
                // The clock is read again for the sleep itself; if it moved
                // backwards or past the deadline in between, the sleep is
                // kept within what the budget allows, never negative.
                int64_t fresh = plat_ticks();
                if (fresh < last)
                    fresh = last;
                int64_t usec = (last + remaining - fresh) * 1000 - WAKE_EARLY * 1000;
                if (usec > 0)
                    plat_sleep_us(usec);
            }
        }
        debt = 0;
        overruns = 0;
    }

    last = plat_ticks();
    if (phase < 2) {
        phase++;
    } else {
        group_start = last;
        phase = 0;
    }
    plat_frame_done();
}
