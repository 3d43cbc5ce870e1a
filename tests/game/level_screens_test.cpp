/*
 * Tests the screens shown between levels (start, done, fell, time up and the continue question),
 * the ending text, the HUD life icons, and how the continue answer steers vorp_main's loop. The
 * play_script harness supplies the setup: start() resets the headless game, load() builds a level
 * from text, queue() and run.screen_actions feed one action to each screen poll, play() runs the
 * level loop, and stop() tears everything down. Drawing checks use screen_unchanged_by, which
 * redraws the expected text over the current screen; a true result means the pixels were already
 * there. Each such check is preceded by ensure_sheet for the font or picture it draws with.
 */
#include "play_script.h"
#include "screen_pixels.h"

#include "audio/sfx_ids.h"
#include "core/game_state.h"
#include "frame/main_loop.h"
#include "game/field.h"
#include "game/level.h"
#include "game/level_loop.h"
#include "game/level_screens.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "video/pictures.h"
#include "video/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace play_script;

namespace {

class LevelScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts on a one-tile level with the hero already placed.
        start();
        load("So\n");
        place_hero();
    }
    void TearDown() override { stop(); }
};

TEST_F(LevelScreenTest, PasswordShownFromLevelTwoAndRemembered)
{
    ensure_sheet(font_small, 8 * 50, 8, 8, 8);
    level_screen(LEVEL_START);
    // For level 1, last_pw holds the four-letter "AAAA".
    EXPECT_STREQ(last_pw, "AAAA") << "level 1 has no password";

    for (int level : {2, 48}) {
        game.level = level;
        level_screen(LEVEL_START);
        // From level 2 on, the screen remembers the level's entry from password_table, indexed
        // from 0.
        EXPECT_STREQ(last_pw, password_table[level - 1]);
        {
            // The password is drawn with a trailing '~' at (4, 20); the redraw changing nothing
            // proves it is on screen.
            snprintf(text_buffer, sizeof text_buffer, "%s~", password_table[level - 1]);
            std::string shown = text_buffer;
            EXPECT_TRUE(screen_unchanged_by([&](SDL_Surface* s) { draw_text_small(s, 4, 20, shown.c_str()); }));
        }
    }
}

TEST_F(LevelScreenTest, EndingTextNamesTheLevelCountAndIsCentred)
{
    char line[64];
    for (int last : {48, 32}) {
        game.last_level = last;
        ending_line(1, line, sizeof line);
        EXPECT_EQ(std::string(line), "is accomplished. all " + std::to_string(last) + " levels~");
        for (int i = 0; i < ENDING_LINES; i++) {
            ending_line(i, line, sizeof line);
            // The trailing '~' takes no width, so the visible width is (length − 1) × 8 pixels.
            // "is accomplished. all 48 levels~" has 31 characters, giving 240 pixels and x = 40.
            int visible = ((int)strlen(line) - 1) * 8;
            EXPECT_EQ(2 * ending_line_x(line) + visible, 320) << line;
        }
    }

    // One level: no "all 1 levels are mastered"; every line still centred.
    game.last_level = 1;
    const char* const one[] = {"you have done it. your mission~", "is accomplished. the level~",
                                "is mastered and we hope it has~", "been a pleasure for you to guide~"};
    for (int i = 0; i < 4; i++) {
        ending_line(i, line, sizeof line);
        EXPECT_STREQ(line, one[i]);
        EXPECT_EQ(2 * ending_line_x(line) + ((int)strlen(line) - 1) * 8, 320) << line;
    }
    game.last_level = 2;
    ending_line(2, line, sizeof line);
    EXPECT_STREQ(line, "are mastered and we hope it has~");

    // Completing the last level sets game_finished and clears continue_choice.
    game.level = 32;
    game.last_level = 32;
    game.continue_choice = 1;
    ensure_sheet(font_small, 8 * 50, 8, 8, 8);
    level_screen(LEVEL_DONE);
    EXPECT_EQ(game.game_finished, 1);
    EXPECT_EQ(game.continue_choice, 0);
    {
        ending_line(1, line, sizeof line);
        // 164 − 4 × 31 = 40 is the centred x for the 31-character line, which with 32 levels is as
        // long as with 48.
        EXPECT_TRUE(screen_unchanged_by([&](SDL_Surface* s) { draw_text_small(s, 164 - 4 * 31, 140, line); }));
    }

    // UP in the very frame of the confirming press keeps the game going.
    queue({[] {
        // Both keys are pressed inside one action, so a single poll sees them together.
        headless_key_press(SDLK_UP);
        headless_key_press(SDLK_RETURN);
    }});
    level_screen(LEVEL_DONE);
    EXPECT_EQ(game.continue_choice, 1);
}

TEST_F(LevelScreenTest, ContinueQuestionAnswers)
{
    struct Case {
        std::vector<Action> actions;
        int lives;
        int choice;
        int selects;
        bool asked;
    } cases[] = {
        {{press(SDLK_RETURN), press(SDLK_RETURN)}, 0, 1, 0, true},   // YES preselected
        {{press(SDLK_RETURN), press(SDLK_UP), press(SDLK_DOWN), press(SDLK_RETURN)}, 0, 0, 2, true},
        {{press(SDLK_SPACE), press(SDLK_RIGHT), press(SDLK_LEFT), click(300, 10)}, 0, 1, 2, true},
        {{click(5, 5), press(SDLK_DOWN), click(5, 5)}, 0, 0, 1, true},   // the mouse confirms what is shown
        {{press(SDLK_RETURN)}, 1, 1, 0, false},                         // lives left: no question
        {{press(SDLK_ESCAPE), press(SDLK_RETURN)}, 1, 1, 0, false},     // PAUSE does not confirm
    };
    // Each case restarts the harness so sound counts and continue_asked begin fresh. With lives 0
    // the first confirm opens the question, then YES is preselected. SFX_SELECT sounds once for
    // each move, and the die sound plays only when the question is asked. With lives left the
    // question never appears and continue_choice keeps its value of 1.
    for (const Case& c : cases) {
        start();
        game.lives = c.lives;
        // screen_actions is consumed one action per screen poll.
        run.screen_actions = c.actions;
        level_screen(FELL);
        EXPECT_EQ(game.continue_choice, c.choice) << c.actions.size() << " actions, lives " << c.lives;
        EXPECT_EQ(game.continue_asked, c.asked ? 1 : 0);
        EXPECT_EQ(count_sound(SFX_SELECT), c.selects);
        EXPECT_EQ(count_sound(SFX_LEVEL_OVER_DIE), c.asked ? 1 : 0);
    }

    // Asked once per game: a second loss goes straight on.
    start();
    game.lives = 0;
    level_screen(FELL);
    // The first loss polls twice, once for its own screen and once for the question. The second
    // loss polls once because continue_asked is still set.
    EXPECT_EQ(run.screen_polls, 2);
    level_screen(TIME_UP);
    EXPECT_EQ(run.screen_polls, 3);
}

TEST_F(LevelScreenTest, ClosingAnyScreenQuitsWithoutPresenting)
{
    for (int mode : std::initializer_list<int>{TIME_UP, FELL, LEVEL_START, LEVEL_DONE, CONTINUE}) {
        start();
        // A quit as the first action must leave before any frame is flipped and set
        // quit_requested.
        run.screen_actions = {quit()};
        uint64_t flips = headless_flip_count();
        level_screen(mode);
        EXPECT_EQ(headless_flip_count(), flips) << "mode " << mode;
        EXPECT_EQ(game.quit_requested, 1);
    }
    // Closed inside the nested question: both screens leave at once.
    start();
    game.lives = 0;
    // RETURN leaves the fell screen for the continue question and the quit arrives there; no frame
    // is flipped in either screen.
    run.screen_actions = {press(SDLK_RETURN), quit()};
    uint64_t flips = headless_flip_count();
    level_screen(FELL);
    EXPECT_EQ(headless_flip_count(), flips);
}

TEST_F(LevelScreenTest, WordsComeFromTheClock)
{
    struct Case {
        int mode;
        uint32_t ms;
        int flawless;
        int x;
        const char* word;
    } cases[] = {
        {LEVEL_DONE, 10000, 1, 20, "WELL DONE"},
        {LEVEL_DONE, 10003, 1, 20, "SPLENDID!"},
        {LEVEL_DONE, 10001, 0, 100, "NICE"},
        {FELL, 10002, 0, 96, "NOOO"},
    };
    for (const Case& c : cases) {
        start();
        // The big font sheet has 32-pixel glyphs.
        ensure_sheet(font_big, 32, 96 * 32, 32, 32);
        game.flawless = c.flawless;
        // The headless clock's milliseconds, together with game.flawless, pick the word; each case
        // fixes the time so the pick is known.
        headless_set_time(c.ms);
        level_screen(c.mode);
        EXPECT_TRUE(screen_unchanged_by([&](SDL_Surface* s) { draw_text_big(s, c.x, 120, c.word); })) << c.word;
        // The negative check shows a different word would change the screen, so the positive check
        // is not always true.
        EXPECT_FALSE(screen_unchanged_by([&](SDL_Surface* s) { draw_text_big(s, c.x, 120, "OUCH"); })) << c.word;
    }
}

TEST_F(LevelScreenTest, PraiseNeedsNoFallSinceTheLastCompletedLevel)
{
    // Fall, then complete: no extra life, plain word; confirming restores
    // the flag. A time-up in between does not spoil it.
    load("S\n");
    // Holding left from frame 0 for 10 frames walks the hero off the lone start tile.
    hold(0, 10, BUTTON_LEFT);
    play();
    ASSERT_EQ(run.ending, FELL);
    EXPECT_EQ(game.flawless, 0);

    load("S#\n");
    // Clears the scripted frames so the held left does not replay on the next level.
    run.frames.clear();
    play();
    ASSERT_EQ(run.ending, LEVEL_DONE);
    // The fall cost one of three lives, and this completion gives none back.
    EXPECT_EQ(game.lives, 2) << "no life for a level after a fall";
    EXPECT_EQ(game.flawless, 1);

    load("So\n");
    // One second left runs out before the untouched single tile is broken.
    summary.time_left = 1;
    play();
    ASSERT_EQ(run.ending, TIME_UP);
    EXPECT_EQ(game.flawless, 1);
    load("S#\n");
    play();
    // 2 lives, minus 1 for the time-up, plus 1 for the flawless completion, is 2 again.
    EXPECT_EQ(game.lives, 2) << "a time-up costs one, the flawless completion gives one";
}

TEST_F(LevelScreenTest, HudShowsAtMostTenLives)
{
    ensure_sheet(pic_anim, 64, 16, 16, 16);
    game.lives = 10;
    SDL_FillRect(screen, nullptr, 0);
    draw_hud(screen);
    // Drawing with 12 lives over 10 changes nothing, so no icon is drawn past the tenth.
    EXPECT_TRUE(screen_unchanged_by([](SDL_Surface* s) {
        game.lives = 12;
        draw_hud(s);
    })) << "no eleventh icon";
    // Clearing the strip at y 16 and drawing 9 lives must differ from the 10-icon screen.
    EXPECT_FALSE(screen_unchanged_by([](SDL_Surface* s) {
        SDL_Rect r{0, 16, 320, 16};
        SDL_FillRect(s, &r, 0);
        game.lives = 9;
        draw_hud(s);
    }));
}

// The continue answer decides how the main loop goes on after the game.
struct CycleLog {
    // Counts what the stubbed main loop hooks saw during one run of vorp_main.
    int menus = 0;
    int levels_played = 0;
    int level_after_game = 0;
    int lives_after_game = 0;
};
CycleLog cycle;
// The key pressed at the continue question on the third fall; it is read by cycle_level.
int continue_answer_key;

// The first menu visit starts a game at level 5, and any later visit asks to quit.
void cycle_menu()
{
    cycle.menus++;
    if (cycle.menus == 1)
        game.level = 5;
    else
        game.quit_requested = 1;
}

// Each call plays a lone start tile with left held, so every level is lost. A fourth call only
// happens if the game went on after the question, and it records the level and lives then quits.
void cycle_level()
{
    cycle.levels_played++;
    if (cycle.levels_played > 3) {
        cycle.level_after_game = game.level;
        cycle.lives_after_game = game.lives;
        game.quit_requested = 1;
        return;
    }
    load("S\n");
    run.frames.clear();
    hold(0, 10, BUTTON_LEFT);
    // On the third fall the queued keys take the screens through to the continue question, answer
    // it with continue_answer_key, and confirm.
    if (cycle.levels_played == 3)
        queue({press(SDLK_RETURN), press(SDLK_RETURN), press((SDLKey)continue_answer_key), press(SDLK_RETURN)});
    play();
}

TEST_F(LevelScreenTest, ContinueAnswerDecidesTheNextGame)
{
    for (int answer : {SDLK_UP, SDLK_DOWN}) {
        start();
        cycle = CycleLog{};
        continue_answer_key = answer;
        // Every outside step is stubbed so vorp_main runs only the menu and level hooks.
        // load_level is a no-op because cycle_level loads its own level.
        MainLoopOps ops = default_main_loop_ops();
        ops.input_defaults = [] {};
        ops.archive_open_all = [] {};
        ops.settings_load_display = [] {};
        ops.settings_load = [] {};
        ops.display_startup = [] { return true; };
        ops.highscore_load = [] {};
        ops.intro_run = [] {};
        ops.credits_scroll = [] {};
        ops.music_start = [](int, int) {};
        ops.music_resume = [] {};
        ops.main_menu = cycle_menu;
        ops.debug_level_select = [] {};
        ops.load_level = [](int, int) {};
        ops.run_level = cycle_level;
        ops.highscore_insert = [](int) { return 0; };
        ops.highscore_save = [] {};
        ops.settings_save = [] {};
        ops.audio_shutdown = [] {};
        ops.archive_close_all = [] {};
        ops.display_shutdown = [] {};
        const char* argv[] = {"vorp"};
        vorp_main(1, const_cast<char**>(argv), ops);
        // UP answers YES: the next game skips the menu, stays at level 5 and has 3 lives again.
        // DOWN answers NO: the menu returns and quits, so only three levels are played.
        if (answer == SDLK_UP) {
            EXPECT_EQ(cycle.menus, 1) << "YES: the next game starts without the menu";
            EXPECT_EQ(cycle.level_after_game, 5) << "at the level lost";
            EXPECT_EQ(cycle.lives_after_game, 3);
        } else {
            EXPECT_EQ(cycle.menus, 2) << "NO: the main menu follows";
            EXPECT_EQ(cycle.levels_played, 3);
        }
    }
}

} // namespace
