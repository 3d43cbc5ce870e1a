#include "rules_fixture.h"

#include <cstring>

using namespace rules_fixture;

namespace {

const char* dir_name(int d)
{
    static const char* const names[] = {"NONE", "UP", "DOWN", "LEFT", "RIGHT"};
    return names[d];
}

TEST_F(RulesTest, RailsAndArrowsRestrictMovesBothWays)
{
    // The hero stands on (col, row) of the level and tries one direction.
    struct Case {
        const char* level;
        int col, row, direction;
        bool moves;
    } cases[] = {
        // Onto a horizontal rail: only from the side.
        {"S\n-\n", 1, 1, DIR_DOWN, false},
        {".\n-\nS\n", 1, 3, DIR_UP, false},
        {"S-\n", 1, 1, DIR_RIGHT, true},
        // Onto a vertical rail: only from above or below.
        {"S|\n", 1, 1, DIR_RIGHT, false},
        {"|S\n", 2, 1, DIR_LEFT, false},
        {"S\n|\n", 1, 1, DIR_DOWN, true},
        // Off a horizontal rail: not up or down.
        {"#\n-\n#\n", 1, 2, DIR_UP, false},
        {"#\n-\n#\n", 1, 2, DIR_DOWN, false},
        {"#-#\n", 2, 1, DIR_LEFT, true},
        // Off a vertical rail: not sideways.
        {"#|#\n", 2, 1, DIR_LEFT, false},
        {"#|#\n", 2, 1, DIR_RIGHT, false},
        {"#\n|\n#\n", 1, 2, DIR_UP, true},
        // Off an arrow: only its own direction, and sideways ones across it.
        {"#\n^\n#\n", 1, 2, DIR_UP, true},
        {"#\n^\n#\n", 1, 2, DIR_DOWN, false},
        {"#^#\n", 2, 1, DIR_LEFT, false},
        {"#<#\n", 2, 1, DIR_LEFT, true},
        {"#<#\n", 2, 1, DIR_RIGHT, false},
        {"#>#\n", 2, 1, DIR_RIGHT, true},
        {"#\nv\n#\n", 1, 2, DIR_DOWN, true},
        // A hole is never refused; from a hole only sideways.
        {"S\n", 1, 1, DIR_LEFT, true},
        {"#.#\n", 2, 1, DIR_RIGHT, true},
        {"#\n.\n#\n", 1, 2, DIR_UP, false},
        // Teleport tiles allow every direction.
        {"#\nT\n#\n", 1, 2, DIR_DOWN, true},
    };
    for (const Case& c : cases) {
        load(c.level);
        put_hero(c.col, c.row);
        bool moved = try_move(c.direction);
        EXPECT_EQ(moved, c.moves) << c.level << " from (" << c.col << "," << c.row << ") " << dir_name(c.direction);
        EXPECT_EQ(hero.moving, moved ? c.direction : DIR_NONE) << c.level;
        EXPECT_EQ(count_sound(SFX_WALK), moved ? 1 : 0) << c.level;
    }
}

TEST_F(RulesTest, MoveTakesFiveFramesAndBreaksTheTileLeftAtOnce)
{
    load("Soo#\n");
    walk(DIR_RIGHT);
    ASSERT_EQ(hero.hero_col, 2);
    EXPECT_EQ(hero.hero_x, 16);
    EXPECT_EQ(field_cell(2, 1).steps, 1);

    frame(DIR_RIGHT);   // leaves (2,1): it breaks in this very frame
    EXPECT_EQ(field_cell(2, 1).state, EMPTY);
    EXPECT_EQ(field_cell(2, 1).kind, 2);
    EXPECT_EQ(field_cell(2, 1).variant, 3);
    EXPECT_EQ(summary.tiles_left, 1);
    EXPECT_EQ(game.score, 1);
    EXPECT_EQ(field_anims.crumble[0].counter, 1);
    EXPECT_EQ(field_anims.crumble[0].x_cell, 1);
    EXPECT_EQ(hero.hero_x, 16) << "the sprite only starts sliding in the next frame";
    int xs[5];
    for (int& x : xs) {
        frame();
        x = hero.hero_x;
    }
    EXPECT_EQ(xs[0], 19);
    EXPECT_EQ(xs[3], 28);
    EXPECT_EQ(xs[4], 32);
    EXPECT_EQ(hero.moving, DIR_NONE);
}

TEST_F(RulesTest, ArrowsPushWithoutPermission)
{
    struct Case {
        const char* level;
        int direction;
        int end_col, end_row;
        int pushes;
        int32_t end_state;
    } cases[] = {
        {"S>\n", DIR_RIGHT, 3, 1, 1, EMPTY},             // onto a hole
        {"Sv\n.-\n", DIR_RIGHT, 2, 2, 1, HORIZONTAL},    // onto a rail from above
        {"S\n^\n", DIR_DOWN, 1, 1, 1, SOLID},            // back onto the start
        {"..................S>\n", DIR_RIGHT, 21, 1, 1, EMPTY},   // off the field
        {"S>>v\n...o\n", DIR_RIGHT, 4, 2, 3, SINGLE},     // a chain
        {"So<\n", DIR_RIGHT, 2, 1, 1, EMPTY},            // back onto the broken tile
    };
    for (const Case& c : cases) {
        load(c.level);
        walk(c.direction);
        if (c.level == std::string("So<\n"))
            walk(DIR_RIGHT);
        EXPECT_EQ(hero.hero_col, c.end_col) << c.level;
        EXPECT_EQ(hero.hero_row, c.end_row) << c.level;
        EXPECT_EQ(field_cell(hero.hero_col, hero.hero_row).state, c.end_state) << c.level;
        EXPECT_EQ(count_sound(SFX_BEEP3), c.pushes) << c.level;
        EXPECT_EQ(hero.hero_x, (c.end_col - 1) * 16) << c.level;
        EXPECT_EQ(hero.hero_y, (c.end_row + 2) * 16) << c.level;
    }
    // The pushed-onto single tile counts as trodden.
    load("S>o#\n");
    walk(DIR_RIGHT);
    EXPECT_EQ(field_cell(3, 1).steps, 1);
    EXPECT_EQ(hero.facing, 3);
}

TEST_F(RulesTest, TeleportsJumpOncePerArrival)
{
    // A at (2,1), B at (5,1).
    load("ST..T#\n");
    walk(DIR_RIGHT);
    EXPECT_EQ(hero.hero_col, 5);
    EXPECT_EQ(hero.hero_x, 64);
    EXPECT_EQ(count_sound(SFX_BEEP4), 1);
    frames(10);
    EXPECT_EQ(hero.hero_col, 5) << "standing on B does not jump back";

    walk(DIR_RIGHT);
    walk(DIR_LEFT);   // arriving on B leads to A
    EXPECT_EQ(hero.hero_col, 2);
    EXPECT_EQ(count_sound(SFX_BEEP4), 2);

    // Single tiles as teleport ends: the one reached by teleport is never
    // trodden, so leaving it does not break it.
    load("S1..1#\n");
    walk(DIR_RIGHT);
    ASSERT_EQ(hero.hero_col, 5);
    EXPECT_EQ(field_cell(5, 1).steps, 0);
    walk(DIR_RIGHT);
    EXPECT_EQ(field_cell(5, 1).state, SINGLE);
    EXPECT_EQ(field_cell(2, 1).state, SINGLE);
    EXPECT_EQ(field_cell(2, 1).steps, 1);

    // With one end only, B is (0, 0): the hero leaves the field.
    load("ST#\n");
    walk(DIR_RIGHT);
    EXPECT_EQ(hero.hero_col, 0);
    EXPECT_EQ(hero.hero_row, 0);
    EXPECT_EQ(field_cell(0, 0).state, EMPTY);
}

TEST_F(RulesTest, StandingStillSoundsTheAlarmAndBreaksTheTile)
{
    load("So\n");
    walk(DIR_RIGHT);
    ASSERT_EQ(hero.idle_frames, 1) << "the move frames do not count";
    int alarm_at = -1, break_at = -1;
    for (int i = 1; i <= 60 && break_at < 0; i++) {
        frame();
        if (alarm_at < 0 && count_sound(SFX_ALARM) == 1)
            alarm_at = i;
        if (field_cell(2, 1).state == EMPTY)
            break_at = i;
    }
    EXPECT_EQ(alarm_at, 24) << "count 25 is reached in the 24th idle frame";
    EXPECT_EQ(break_at, 50) << "the break comes in the idle frame after the count reached 50";
    EXPECT_EQ(hero.idle_frames, 0);
    EXPECT_EQ(summary.tiles_left, 0);
    EXPECT_EQ(game.score, 0) << "no points for a tile broken under the hero";
    EXPECT_EQ(field_anims.crumble[0].counter, 1);
}

TEST_F(RulesTest, DoubleTurnedSingleUnderfootKeepsNoSteps)
{
    load("SO#\n");
    walk(DIR_RIGHT);
    frames(50);
    ASSERT_EQ(field_cell(2, 1).state, SINGLE);
    EXPECT_EQ(field_cell(2, 1).steps, 0);
    EXPECT_EQ(count_sound(SFX_ALARM), 1);
    EXPECT_EQ(count_sound(SFX_EXPLODE), 0);
    EXPECT_EQ(summary.tiles_left, 1);

    walk(DIR_RIGHT);
    EXPECT_EQ(field_cell(2, 1).state, SINGLE) << "leaving it does not break it";
    walk(DIR_LEFT);
    walk(DIR_RIGHT);
    EXPECT_EQ(field_cell(2, 1).state, EMPTY) << "it breaks after the next visit";
    EXPECT_EQ(game.score, 1);

    // Left without waiting, a double cracks: 2 points and the crack sound;
    // a second crossing breaks it for 1 more.
    load("#O#\nS\n");
    game.score = 0;
    put_hero(1, 1);
    walk(DIR_RIGHT);
    walk(DIR_RIGHT);
    EXPECT_EQ(field_cell(2, 1).state, SINGLE);
    EXPECT_EQ(count_sound(SFX_EXPLODE), 1);
    EXPECT_EQ(field_anims.crack[0], (2 << 16) | (1 << 8));
    walk(DIR_LEFT);
    walk(DIR_LEFT);
    EXPECT_EQ(field_cell(2, 1).state, EMPTY);
    EXPECT_EQ(game.score, 3);
}

TEST_F(RulesTest, FullAnimationSlotsStillChangeTilesAndScore)
{
    load("SoO#\n");
    for (CrumbleSlot& s : field_anims.crumble)
        s = CrumbleSlot{5, 9, 9};
    for (int32_t& s : field_anims.crack)
        s = (9 << 16) | (9 << 8) | 3;
    FieldAnimations before;
    memcpy(&before, &field_anims, sizeof before);

    walk(DIR_RIGHT);
    walk(DIR_RIGHT);
    walk(DIR_RIGHT);
    EXPECT_EQ(field_cell(2, 1).state, EMPTY);
    EXPECT_EQ(field_cell(3, 1).state, SINGLE);
    EXPECT_EQ(summary.tiles_left, 1);
    EXPECT_EQ(game.score, 3);
    EXPECT_EQ(count_sound(SFX_EXPLODE), 1);
    EXPECT_EQ(memcmp(&before, &field_anims, sizeof before), 0) << "no slot was taken over";

    // A freed slot is the one taken next: the lowest free one.
    field_anims.crumble[7].counter = 0;
    walk(DIR_LEFT);
    walk(DIR_RIGHT);
    EXPECT_EQ(field_anims.crumble[7].counter, 1);
    EXPECT_EQ(field_anims.crumble[7].x_cell, 2);
}

TEST_F(RulesTest, ScoreStopsGrowingPastTheCap)
{
    struct Case {
        int32_t score, points, expected;
    } cases[] = {
        {99998, 1, 99999}, {99999, 2, 100001}, {99999, 150, 100149}, {100001, 1, 100001}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        game.score = c.score;
        add_score(c.points);
        EXPECT_EQ(game.score, c.expected) << c.score << " + " << c.points;
    }
}

TEST_F(RulesTest, CellsOutsideTheGridAreHoles)
{
    // No start: the hero stands on (0, 0); left of it is outside the grid.
    load("#o\n");
    ASSERT_EQ(hero.hero_col, 0);
    PlayField before;
    memcpy(&before, &field, sizeof before);
    EXPECT_FALSE(try_move(DIR_UP)) << "a hole allows no vertical move";
    EXPECT_TRUE(try_move(DIR_LEFT));
    frames(5);
    EXPECT_EQ(hero.hero_col, -1);
    EXPECT_EQ(hero.moving, DIR_NONE);
    EXPECT_EQ(field_cell(-1, 0).state, EMPTY);
    idle_tick();
    EXPECT_EQ(memcmp(&before, &field, sizeof before), 0);

    // The far corner the same way.
    put_hero(21, 13);
    EXPECT_TRUE(try_move(DIR_RIGHT));
    frames(5);
    EXPECT_EQ(hero.hero_col, 22);
    EXPECT_EQ(memcmp(&before, &field, sizeof before), 0);
}

// The one play frame every player of the rules goes through: what a refused
// request costs, and which end counts when several are reached at once.
TEST_F(RulesTest, OnePlayFrameReportsRefusalsAndEndsInOrder)
{
    load("S|\no\n");
    bool refused = false;
    EXPECT_EQ(play_one_frame(DIR_RIGHT, 10, &refused), GOES_ON);
    EXPECT_TRUE(refused) << "a vertical rail takes no sideways step";
    EXPECT_EQ(play_one_frame(DIR_NONE, 10, &refused), GOES_ON);
    EXPECT_FALSE(refused) << "standing still is no refusal";
    load("S-o\n");
    EXPECT_EQ(play_one_frame(DIR_RIGHT, 10, &refused), GOES_ON);
    EXPECT_FALSE(refused);
    EXPECT_EQ(play_one_frame(DIR_UP, 10, &refused), GOES_ON);
    EXPECT_FALSE(refused) << "a move under way goes on; the request waits";

    struct Case {
        const char* level;
        int time_left;
        FrameEnd end;
    } cases[] = {
        {"So\n", 5, GOES_ON},
        {"So\n", 0, TIME_UP},
        {"S\n", 0, LEVEL_DONE},   // nothing to break: done beats the clock
        {".\n", 0, FELL},         // no start: the hero stands in a hole
    };
    for (const Case& c : cases) {
        load(c.level);
        EXPECT_EQ(frame_end(c.time_left), c.end) << c.level << " with " << c.time_left << " s";
    }
}

} // namespace
