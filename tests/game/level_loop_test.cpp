/*
 * Runs whole levels through the play loop from a script: `start` resets the state, `load` installs
 * a level text, `hold` and the per-frame entries of `run.frames` supply buttons, presses and keys,
 * `run.screen_actions` answers the menu screens, and `play` runs until the level ends or the
 * frames run out. Each test then reads `run.ending`, `run.play_frames`, game, hero and summary
 * state and counts the sounds that were played. Cases inside one test call `start` again so that
 * no state leaks between them.
 */
#include "play_script.h"

#include "audio/sfx_ids.h"
#include "core/game_state.h"
#include "game/field.h"
#include "game/level.h"
#include "game/level_screens.h"
#include "platform/input.h"

#include <gtest/gtest.h>

using namespace play_script;

namespace {

class LevelLoopTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }
};

TEST_F(LevelLoopTest, LevelWithoutBreakableTilesCompletesInItsFirstFrame)
{
    struct Case {
        int level, last_level, flawless;
        int next_level, lives, finished;
    } cases[] = {
        {1, 48, 1, 2, 4, 0},
        {7, 48, 0, 8, 3, 0},
        {48, 48, 1, 1, 4, 1},   // the ending, then level 1
        {32, 32, 1, 1, 4, 1},
    };
    for (const Case& c : cases) {
        // Every case needs a fresh state, because the previous one changed level, lives and score.
        start();
        load("S#\n");
        game.level = c.level;
        game.last_level = c.last_level;
        game.flawless = c.flawless;
        play();
        EXPECT_EQ(run.ending, LEVEL_DONE) << c.level;
        EXPECT_EQ(run.play_frames, 1) << c.level;
        EXPECT_EQ(game.level, c.next_level) << c.level;
        // The clock starts at 20 and its first tick happens in frame 0, so 19 seconds are left
        // when the level completes.
        EXPECT_EQ(game.score, 20 - 1 + 100) << "bonus: the time left after the first tick, plus 100";
        // Starting from 3 lives, a flawless level adds one, giving 4.
        EXPECT_EQ(game.lives, c.lives) << c.level;
        EXPECT_EQ(game.flawless, 1) << "confirming the level-complete screen";
        EXPECT_EQ(game.game_finished, c.finished) << c.level;
        EXPECT_EQ(count_sound(SFX_LEVEL_OVER_WIN), 1);
    }
}

TEST_F(LevelLoopTest, WalkingOffTheEdgeFallsWhenTheMoveEnds)
{
    load("So\n");
    // The hero steps left from column 1 onto column 0, a hole outside the grid.
    hold(0, 10, BUTTON_LEFT);
    play();
    EXPECT_EQ(run.ending, FELL);
    EXPECT_EQ(run.play_frames, 6) << "the frame the move starts, then five frames of sliding";
    EXPECT_EQ(hero.hero_col, 0);
    // The fall costs one of the 3 lives and clears `flawless`.
    EXPECT_EQ(game.lives, 2);
    EXPECT_EQ(game.flawless, 0);
    EXPECT_EQ(count_sound(SFX_WALK), 1);
    EXPECT_EQ(count_sound(SFX_EXPLODE2), 1);

    start();
    load("So\n");
    game.keep_lives = 1;
    hold(0, 10, BUTTON_LEFT);
    play();
    EXPECT_EQ(game.lives, 3) << "kept lives make a fall free";
}

TEST_F(LevelLoopTest, FirstMoveComesFromMouseOrHeldButtons)
{
    // The hero rests on (2,2): sprite at (16, 64), centre (24, 72).
    const char* level = "#o#\noSo\n#o#\n";
    struct Case {
        int held;
        int x, y;   // press, or x < 0
        int moving;
    } cases[] = {
        {0, 24, 72, DIR_NONE},                   // at the centre
        {0, 34, 82, DIR_NONE},                   // dx = dy = 10
        {0, 35, 83, DIR_RIGHT},                  // dx = dy = 11: sideways wins the tie
        {0, 13, 83, DIR_LEFT},                   // dx = -11, dy = 11
        {0, 24, 61, DIR_UP},
        {0, 30, 88, DIR_DOWN},
        {0, 0, 72, DIR_LEFT},                    // hero_x - 16, inclusive
        {0, 49, 72, DIR_NONE},                   // hero_x + 33, outside
        {0, 48, 96, DIR_RIGHT},                  // corner of the box
        {BUTTON_UP | BUTTON_LEFT, -1, 0, DIR_NONE},   // no diagonals
        {BUTTON_DOWN | BUTTON_RIGHT, -1, 0, DIR_NONE},
        {BUTTON_LEFT, 35, 72, DIR_LEFT},         // held LEFT comes before a mouse RIGHT
        {BUTTON_RIGHT, 24, 61, DIR_UP},          // mouse UP comes before held RIGHT
    };
    for (const Case& c : cases) {
        start();
        load(level);
        // One scripted frame is enough, since only the direction the first frame chooses is
        // checked.
        run.frames.resize(1);
        run.frames[0].held = c.held;
        run.frames[0].mouse_x = c.x;
        run.frames[0].mouse_y = c.y;
        run.max_frames = 1;
        play();
        EXPECT_EQ(hero.moving, c.moving) << "held " << c.held << " press (" << c.x << "," << c.y << ")";
    }

    // On the top row a press above the play area gives nothing.
    start();
    load("oSo\n");
    run.frames.resize(1);
    // The hero's sprite is at (16, 48), centre (24, 56). This press has dx = 15, beyond the
    // 10-pixel dead zone of the cases above, yet lies at y = 47, above the field's first row.
    run.frames[0].mouse_x = 16 + 8 + 15;
    run.frames[0].mouse_y = 47;
    run.max_frames = 1;
    play();
    EXPECT_EQ(hero.moving, DIR_NONE);
}

TEST_F(LevelLoopTest, RefusedUpIsNotReplacedByHeldDown)
{
    // The horizontal rail above refuses UP, and the test expects DOWN, held at the same time, not
    // to be tried in its place.
    load("-\nS\no\n");
    hold(0, 3, BUTTON_UP | BUTTON_DOWN);
    run.max_frames = 3;
    play();
    EXPECT_EQ(hero.hero_row, 2);
    EXPECT_EQ(hero.moving, DIR_NONE);
    EXPECT_EQ(count_sound(SFX_WALK), 0);
}

TEST_F(LevelLoopTest, SkipCompletesAtRestOrOnArrival)
{
    struct Case {
        const char* level;
        int first_held;   // frame 0
        int skip_from;
        bool enabled;
        int ending, frames;
    } cases[] = {
        {"Soo\n", 0, 0, true, LEVEL_DONE, 1},
        {"Soo\n", BUTTON_RIGHT, 1, true, LEVEL_DONE, 6},   // moving: completes on arrival
        {"S.o\n", BUTTON_RIGHT, 1, true, FELL, 6},         // arriving on a hole: the fall counts first
        {"Soo\n", 0, 0, false, 0, 40},                     // not enabled: nothing
    };
    for (const Case& c : cases) {
        start();
        load(c.level);
        game.level_skip_enabled = c.enabled ? 1 : 0;
        hold(0, 40, BUTTON_SKIP);
        // The first `skip_from` frames hold `first_held` instead of SKIP, so a skip arriving later
        // meets the hero already moving.
        for (int i = 0; i < c.skip_from; i++)
            run.frames[i].held = c.first_held;
        run.max_frames = 40;
        play();
        EXPECT_EQ(run.ending, c.ending) << c.level << " skip from " << c.skip_from;
        EXPECT_EQ(run.play_frames, c.frames) << c.level << " skip from " << c.skip_from;
    }
}

TEST_F(LevelLoopTest, PauseMenuRestartAndMainMenu)
{
    // RESTART with two lives: one life less and the level starts over.
    load("Soo\n");
    game.lives = 2;
    run.frames.resize(1);
    run.frames[0].keys = {SDLK_SPACE};
    // SPACE opens the pause menu, and the three key presses pick RESTART. `run.ending` stays 0
    // because the level never finished.
    run.screen_actions = {press(SDLK_RETURN), press(SDLK_RIGHT), press(SDLK_RETURN)};
    play();
    EXPECT_EQ(run.play_frames, 1);
    EXPECT_EQ(run.ending, 0);
    EXPECT_EQ(game.lives, 1);
    EXPECT_EQ(game.continue_choice, 2);
    EXPECT_EQ(count_sound(SFX_PAUSE), 1);

    // With one life RESTART (picked with the mouse) does nothing: play goes on.
    start();
    load("Soo\n");
    game.lives = 1;
    run.frames.resize(1);
    run.frames[0].keys = {SDLK_SPACE};
    // Both clicks land on RESTART, which with a single life leaves play going until the 4 scripted
    // frames are used up.
    run.screen_actions = {press(SDLK_RETURN), click(10, 205), click(10, 205)};
    run.max_frames = 4;
    play();
    EXPECT_EQ(run.play_frames, 4);
    EXPECT_EQ(game.lives, 1);
    EXPECT_NE(game.continue_choice, 2);

    // MAIN MENU (PAUSE pressed inside the menu) ends the game.
    start();
    load("Soo\n");
    run.frames.resize(1);
    run.frames[0].keys = {SDLK_ESCAPE};
    run.screen_actions = {press(SDLK_RETURN), press(SDLK_ESCAPE)};
    play();
    EXPECT_EQ(run.play_frames, 1);
    EXPECT_EQ(game.lives, 0);
    EXPECT_EQ(game.continue_choice, 0);
    EXPECT_EQ(game.quit_requested, 0);
}

TEST_F(LevelLoopTest, ClockTicksEachSecondFromTheFirstFrame)
{
    load("Soo\n");
    // 31 frames span ticks at frames 0 and 30: 20 - 2 = 18.
    run.max_frames = 31;
    play();
    EXPECT_EQ(summary.time_left, 18) << "frame 0 and frame 30 each took a second";
    EXPECT_EQ(count_sound(SFX_BEEP1), 0);

    // The last seconds beep, down to the one that ends the level.
    start();
    load("Soo\n");
    // Ticks fall on frames 0, 30, ..., 180, seven of them, taking 7 down to 0 in the 181st frame.
    summary.time_left = 7;
    play();
    EXPECT_EQ(run.ending, TIME_UP);
    EXPECT_EQ(run.play_frames, 181);
    EXPECT_EQ(count_sound(SFX_BEEP1), 6) << "5, 4, 3, 2, 1 and 0 left";
    EXPECT_EQ(count_sound(SFX_LEVEL_OVER_DIE), 1);
    EXPECT_EQ(game.lives, 2);
    EXPECT_EQ(game.flawless, 1) << "running out of time is no fall";

    // Time up does not wait for a move to end.
    start();
    load("Soo\n");
    // The only tick, in frame 0, ends the level while the move started in that same frame is still
    // under way.
    summary.time_left = 1;
    hold(0, 1, BUTTON_RIGHT);
    play();
    EXPECT_EQ(run.ending, TIME_UP);
    EXPECT_EQ(run.play_frames, 1);
    EXPECT_EQ(hero.moving, DIR_RIGHT);
}

TEST_F(LevelLoopTest, CloseRequestLeavesWithoutAScreen)
{
    load("Soo\n");
    run.max_frames = 2;
    play();
    EXPECT_EQ(run.play_frames, 2);
    EXPECT_EQ(run.screen_polls, 1) << "only the level-start screen";
    EXPECT_EQ(game.quit_requested, 1);
    // Leaving by a close request costs no life.
    EXPECT_EQ(game.lives, 3);

    start();
    load("Soo\n");
    // A close request on the level-start screen, before any play frame runs.
    run.screen_actions = {quit()};
    play();
    EXPECT_EQ(run.play_frames, 0) << "closed on the level-start screen";
    EXPECT_EQ(game.quit_requested, 1);
}

} // namespace
