// The verdict worker against the window thread: requests that overtake a
// search, and the window's own field left alone by the solver's. Also
// built under ThreadSanitizer (tests/edit_tsan.cmake).
#include "verdict.h"

#include "edit/hard_field.h"
#include "game/field.h"
#include "game/level.h"
#include "game/level_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

std::vector<uint8_t> vrl_of(const std::string& text)
{
    LevelText level;
    std::string error;
    EXPECT_TRUE(level_from_text(text, level, error)) << error;
    return level.vrl;
}

std::vector<uint8_t> hard_level()
{
    return vrl_of(hard_field_text());
}

const char* const RING = "# r\n.ooo\n.S.o\n.ooo\n";

TEST(VerdictWorker, NewerRequestOvertakesTheSearchAndTheWindowKeepsItsField)
{
    // The window thread's field: a different level, played on a little.
    std::vector<uint8_t> mine = vrl_of("# m\nSoo#\n");
    load_level_bytes(mine.data(), (int)mine.size());
    place_hero();

    VerdictBudget budget;
    budget.seconds = 60;
    VerdictWorker worker(budget);
    worker.request(1, hard_level());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    worker.request(2, vrl_of(RING));

    SolveResult r;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool got = false;
    while (!got && std::chrono::steady_clock::now() < give_up) {
        EXPECT_FALSE(worker.result_for(1, r)) << "the overtaken search never answers";
        // Meanwhile the window thread uses the rules on its own field.
        EXPECT_EQ(summary.tiles_left, 2);
        EXPECT_EQ(field_cell(1, 1).start, 1);
        EXPECT_EQ(hero.hero_col, 1);
        got = worker.result_for(2, r);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(r.status, SOLVE_FOUND);
    EXPECT_EQ(r.moves.size(), 8u);
}

TEST(VerdictWorker, PauseStopsTheSearchAndDropsItsResult)
{
    VerdictBudget budget;
    budget.seconds = 60;
    VerdictWorker worker(budget);
    worker.request(7, hard_level());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    worker.pause();   // returns once the worker is idle
    SolveResult r;
    EXPECT_FALSE(worker.result_for(7, r));
    worker.request(7, vrl_of(RING));
    for (int i = 0; i < 20000 && !worker.result_for(7, r); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(r.status, SOLVE_FOUND) << "asked again after the pause, it answers";
}

} // namespace
