/*
 * Tests opening a level shared as a code: the code becomes a one-level pack named after the
 * level's code tag, a judge hook sees the level bytes before play, and shared_level_lines yields
 * the screen text. The fixture installs a judge that stores the bytes it receives and returns a
 * fixed verdict. TearDown clears the judge and the shared level, closes the pack and clears the
 * pack setting so that later tests start without them. Refused codes must leave no pack, no active
 * shared level and last_level unchanged.
 */
#include "core/game_state.h"
#include "data/settings.h"
#include "game/level.h"
#include "game/level_code.h"
#include "game/level_pack.h"
#include "game/level_text.h"
#include "game/shared_level.h"

#include <gtest/gtest.h>

namespace {

// The bytes the judge last received; cleared in SetUp so a skipped judge call shows up as empty.
std::vector<uint8_t> judged;

// The returned text appears as the third screen line, upper-cased.
std::string judge(const std::vector<uint8_t>& vrl)
{
    judged = vrl;
    return "solver: a route of 3 moves";
}

class SharedLevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game_state_reset();
        shared_level = SharedLevel{};
        shared_level_judge = judge;
        judged.clear();
    }
    void TearDown() override
    {
        shared_level_judge = nullptr;
        shared_level = SharedLevel{};
        level_pack_close();
        settings_set_pack(nullptr);
    }
};

TEST_F(SharedLevelTest, ALinkOpensItsLevelAsAOneLevelPackNamedAfterIt)
{
    LevelText level;
    std::string error, code;
    ASSERT_TRUE(level_from_text("# Ring of the Brave & Bold (very long name indeed)\nSoo\n", level, error));
    ASSERT_TRUE(level_to_code(level, code, error));
    // The code is passed inside a full link after "#level=", so the open path has to find it
    // there.
    ASSERT_TRUE(shared_level_open("https://example.org/index.html#level=" + code, error)) << error;
    EXPECT_TRUE(level_pack_active());
    EXPECT_EQ(level_pack_count(), 1);
    // With a one-level pack, the last level becomes 1.
    EXPECT_EQ(game.last_level, 1);
    EXPECT_EQ(level_pack_name(), "code-" + level_code_tag(level));
    ASSERT_NE(level_pack_level(1), nullptr);
    EXPECT_EQ(*level_pack_level(1), level.vrl);
    EXPECT_EQ(judged, level.vrl) << "the judge saw the level before play";
    // What the font cannot draw becomes a blank; long lines are cut.
    std::vector<std::string> lines = shared_level_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "A SHARED LEVEL:");
    // The '&' the font cannot draw becomes a blank, and the line is cut at 39 characters.
    EXPECT_EQ(lines[1], "RING OF THE BRAVE   BOLD (VERY LONG NAM");
    EXPECT_EQ(lines[2], "SOLVER: A ROUTE OF 3 MOVES");
}

TEST_F(SharedLevelTest, RefusedCodesLeaveTheGameAsItWas)
{
    LevelText level;
    std::string error, code;
    ASSERT_TRUE(level_from_text("# No start\noo\n", level, error));
    ASSERT_TRUE(level_to_code(level, code, error));
    // A level without a start cell is refused by the playability check, not by the code parser.
    EXPECT_FALSE(shared_level_open(code, error));
    EXPECT_EQ(error, "the level cannot be played: no start: the hero would fall at once");
    EXPECT_FALSE(shared_level_open("AZ", error));
    EXPECT_FALSE(level_pack_active());
    EXPECT_FALSE(shared_level.active);
    EXPECT_TRUE(shared_level_lines().empty());
    // Still the value that game_state_reset left, so the refused codes changed nothing.
    EXPECT_EQ(game.last_level, 48);
}

} // namespace
