/*
 * Tests the pause menu and the debug level select. pause_step cycles through RESUME, RESTART and
 * MAIN_MENU, skipping RESTART when the player has fewer than two lives. pause_menu returns the
 * chosen entry after polling once per queued action. debug_level_select steps game.level while a
 * direction is held and wraps at game.last_level.
 */
#include "play_script.h"
#include "screen_pixels.h"

#include "core/game_state.h"
#include "game/debug_select.h"
#include "game/pause_menu.h"
#include "platform/platform.h"
#include "video/pictures.h"
#include "video/text.h"

#include <gtest/gtest.h>

using namespace play_script;

namespace {

class PauseMenuTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }
};

TEST_F(PauseMenuTest, LeftAndRightSkipRestartWithOneLife)
{
    struct Case {
        int from, step, lives, to;
    } cases[] = {
        {RESUME, +1, 1, MAIN_MENU}, {MAIN_MENU, +1, 1, RESUME}, {RESUME, -1, 1, MAIN_MENU},
        {MAIN_MENU, -1, 1, RESUME}, {RESTART, -1, 1, RESUME},   {RESTART, +1, 1, MAIN_MENU},
        {RESUME, +1, 2, RESTART},   {RESTART, +1, 2, MAIN_MENU}, {MAIN_MENU, +1, 2, RESUME},
        {RESUME, -1, 2, MAIN_MENU}, {MAIN_MENU, -1, 2, RESTART}, {RESUME, +1, 0, MAIN_MENU},
    };
    // With 0 or 1 lives, arrows jump straight between RESUME and MAIN_MENU. From RESTART the
    // neighbours are still reached. With 2 lives the order is RESUME, RESTART, MAIN_MENU, and then
    // it wraps.
    for (const Case& c : cases)
        EXPECT_EQ(pause_step(c.from, c.step, c.lives), c.to) << c.from << " step " << c.step << " lives " << c.lives;
}

TEST_F(PauseMenuTest, KeysAndMouseRowsChoose)
{
    struct Case {
        const char* what;
        std::vector<Action> actions;
        int lives;
        int result;
    } cases[] = {
        {"START on opening", {press(SDLK_RETURN)}, 3, RESUME},
        {"SELECT", {press(SDLK_SPACE)}, 3, RESUME},
        {"PAUSE inside the menu", {press(SDLK_ESCAPE)}, 3, MAIN_MENU},
        {"RIGHT then START", {press(SDLK_RIGHT), press(SDLK_RETURN)}, 2, RESTART},
        {"RIGHT with one life", {press(SDLK_RIGHT), press(SDLK_RETURN)}, 1, MAIN_MENU},
        {"LEFT wraps", {press(SDLK_LEFT), press(SDLK_RETURN)}, 3, MAIN_MENU},
        {"row 1 is shown: one press chooses", {click(5, 192)}, 3, RESUME},
        {"row 2 twice, one life", {click(5, 204), click(5, 215)}, 1, RESTART},
        {"row 3 shown, then START", {click(5, 227), press(SDLK_RETURN)}, 3, MAIN_MENU},
        {"outside the rows", {click(5, 191), click(5, 228), press(SDLK_RETURN)}, 3, RESUME},
    };
    // The rows are 12 pixels tall and start at y 192. A click on the row already shown chooses it,
    // while a click on another row only shows it. Clicking row 2 twice picks RESTART even with one
    // life, which the arrows would skip. The poll count equaling the action count proves the menu
    // returns on the last action.
    for (const Case& c : cases) {
        start();
        game.lives = c.lives;
        queue(c.actions);
        EXPECT_EQ(pause_menu(), c.result) << c.what;
        EXPECT_EQ(run.screen_polls, (int)c.actions.size()) << c.what;
    }
}

TEST_F(PauseMenuTest, CloseRequestReturnsWithoutDrawing)
{
    queue({press(SDLK_RIGHT), quit()});
    uint64_t flips = headless_flip_count();
    // The quit returns the entry shown at that moment, RESTART after one RIGHT.
    EXPECT_EQ(pause_menu(), RESTART);
    EXPECT_EQ(headless_flip_count(), flips + 1) << "only the frame before the close";
    EXPECT_EQ(game.quit_requested, 1);
}

TEST_F(PauseMenuTest, PasswordShownFromLevelTwo)
{
    ensure_sheet(font_small, 8 * 50, 8, 8, 8);
    for (int level : {1, 2}) {
        start();
        ensure_sheet(font_small, 8 * 50, 8, 8, 8);
        game.level = level;
        pause_menu();
        // The label drawn at (5, 8) must be on screen only from level 2 on.
        bool shows_label = screen_unchanged_by([](SDL_Surface* s) { draw_text_small(s, 5, 8, "PASSWORD:~"); });
        EXPECT_EQ(shows_label, level > 1) << "level " << level;
    }
}

class DebugSelectTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }
};

Action hold_key(SDLKey key)
{
    // Releases every key first so each frame's poll sees only this key held.
    return [key] {
        headless_release_all_keys();
        headless_set_key_held(key, true);
    };
}

// Lets go of the held key and presses RETURN to confirm.
Action release_and_start()
{
    return [] {
        headless_release_all_keys();
        headless_key_press(SDLK_RETURN);
    };
}

TEST_F(DebugSelectTest, HeldDirectionsStepAndWrap)
{
    struct Case {
        int level, last_level;
        SDLKey key;
        int held_frames;
        int result;
    } cases[] = {
        {7, 48, SDLK_UNKNOWN, 0, 7},   // START at once keeps the level
        {1, 48, SDLK_DOWN, 1, 48},
        {1, 32, SDLK_DOWN, 1, 32},
        {48, 48, SDLK_UP, 1, 1},
        {46, 48, SDLK_UP, 4, 2},
        {3, 48, SDLK_DOWN, 2, 1},
    };
    // UP from 46 over four frames goes 47, 48, 1, 2. DOWN from 3 over two frames goes 2, 1. DOWN
    // from 1 wraps to last_level.
    for (const Case& c : cases) {
        start();
        game.level = c.level;
        game.last_level = c.last_level;
        std::vector<Action> actions;
        for (int i = 0; i < c.held_frames; i++)
            actions.push_back(hold_key(c.key));
        actions.push_back(release_and_start());
        queue(actions);
        debug_level_select();
        EXPECT_EQ(game.level, c.result) << "from " << c.level << " of " << c.last_level << ", " << c.held_frames
                                        << " frames";
    }

    // The close request leaves too.
    start();
    queue({quit()});
    debug_level_select();
    EXPECT_EQ(game.quit_requested, 1);
    // Leaving on a quit keeps the level at 1.
    EXPECT_EQ(game.level, 1);
}

} // namespace
