/*
 * Runs one attempt at the current level, from its start screen until it ends. run_level sets the
 * level up, then each frame polls events, may open the pause menu and draws. It then reads input,
 * applies the rules through play_frame_rules, records the input for the replay and calls the
 * optional frame hooks. An ending changes lives, level and score and shows its end screen. The
 * clock, `summary.time_left`, ticks once for each new whole second of the platform tick count, and
 * level_frame_done gets the same ending the loop acts on.
 */
#include "game/level_loop.h"

#include "audio/audio.h"
#include "core/game_state.h"
#include "game/field.h"
#include "game/field_draw.h"
#include "game/level.h"
#include "game/level_screens.h"
#include "game/replay.h"
#include "game/pause_menu.h"
#include "game/play_step.h"
#include "game/screen_events.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "video/display.h"
#include "video/pictures.h"

#include <cstdlib>

// Optional hooks, unset by default; when set, run_level calls them once per frame, before events
// and after the rules.
void (*level_frame_begin)() = nullptr;
void (*level_frame_done)(int ending) = nullptr;

namespace {

void play_rule_sound(int effect)
{
    sound_play(effect);
}

void music_down()
{
    // Play goes on at a quarter of the music volume while a menu or screen is shown.
    music_set_volume(mus_volume >> 2);
}

void music_back()
{
    music_set_volume(mus_volume);
}

void choose_tile_picture()
{
    // Outside classic mode, levels past the middle use the third tile set: with 30 levels, level
    // 16 onward uses pic_tiles2.
    if (game.classic_mode)
        pic_tiles = pic_tiles0;
    else if (game.level > game.last_level / 2)
        pic_tiles = pic_tiles2;
    else
        pic_tiles = pic_tiles1;
}

// The menu runs inside the frame; play goes on in the same frame after it.
void open_pause_menu(bool& abort)
{
    sound_play(SFX_PAUSE);
    music_down();
    int choice = pause_menu();
    if (choice == RESTART) {
        // Restart takes a life, and is ignored when only one life is left.
        if (game.lives > 1) {
            game.lives -= 1;
            game.continue_choice = 2;
            abort = true;
        }
    } else if (choice == MAIN_MENU) {
        game.lives = 0;
        game.continue_choice = 0;
        abort = true;
    }
    music_back();
}

// The direction a press near the hero asks for, or DIR_NONE. Ties between
// the axes go sideways.
int mouse_request(int x, int y)
{
    // The top 48 pixels hold the top bar drawn by draw_play_frame, so presses there ask for
    // nothing.
    if (y < 48)
        return DIR_NONE;
    // Only presses in a box reaching 16 pixels beyond the 16 x 16 hero sprite are taken.
    if (x < hero.hero_x - 16 || x > hero.hero_x + 32 || y < hero.hero_y - 16 || y > hero.hero_y + 32)
        return DIR_NONE;
    // The offsets are measured from the centre of the sprite, hero_x + 8.
    int dx = x - 8 - hero.hero_x;
    int dy = y - 8 - hero.hero_y;
    int adx = abs(dx), ady = abs(dy);
    // Within 10 pixels of the centre there is a dead zone where nothing is asked.
    if (adx <= 10 && ady <= 10)
        return DIR_NONE;
    // dx = -14, dy = 5 gives left; dx = dy = 12 also goes sideways, to the right.
    if (adx > 10 && ady <= adx)
        return dx < 0 ? DIR_LEFT : DIR_RIGHT;
    return dy < 0 ? DIR_UP : DIR_DOWN;
}

} // namespace

void draw_play_frame()
{
    // Drawn back to front: the later calls are painted over the earlier ones.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    draw_field(screen);
    blit_region(screen, 0, 0, SCREEN_W, 48, pic_top, 0, 0, SCREEN_W, 48);
    blit_region(screen, hero.hero_x, hero.hero_y, 16, 16, pic_anim, hero.facing * 16, 0, 16, 16);
    draw_cracks(screen);
    draw_hud(screen);
}

namespace {

void tick_clock(uint32_t ticks, uint32_t& prev_second)
{
    // A single call takes off at most one second, even if several seconds have passed since the
    // last one.
    uint32_t s = ticks / 1000u;
    if (s == prev_second)
        return;
    summary.time_left -= 1;
    if (summary.time_left <= 5)
        sound_play(SFX_BEEP1);
    prev_second = s;
}

void end_with_screen(int effect, int mode)
{
    music_down();
    sound_play(effect);
    level_screen(mode);
    music_back();
}

} // namespace

int held_direction(int held, int mouse_dir)
{
    static const struct {
        int button;
        int direction;
    } ORDER[4] = {
        {BUTTON_UP, DIR_UP}, {BUTTON_DOWN, DIR_DOWN}, {BUTTON_LEFT, DIR_LEFT}, {BUTTON_RIGHT, DIR_RIGHT}};
    // The first asked for is the one tried: a refused direction ends the
    // choice, the next one is not tried.
    for (const auto& o : ORDER)
        if ((held & o.button) || mouse_dir == o.direction)
            return o.direction;
    return DIR_NONE;
}

FrameEnd play_frame_rules(const PlayInput& input, uint32_t& prev_second)
{
    // A mouse_x of -1 means no press this frame.
    int mouse_dir = input.mouse_x >= 0 ? mouse_request(input.mouse_x, input.mouse_y) : DIR_NONE;
    tick_clock(input.ticks, prev_second);
    if (input.held & BUTTON_SKIP)
        summary.tiles_left = 0;
    return play_one_frame(held_direction(input.held, mouse_dir), summary.time_left);
}

void run_level()
{
    // Sounds triggered by field rules go through this hook.
    field_sound = play_rule_sound;
    place_hero();
    hero.step_frame = 0;
    hero.idle_frames = 0;
    pick_background();
    choose_tile_picture();
    reset_animations();
    // The start screen can ask to quit, and then the attempt and its replay are not started.
    level_screen(LEVEL_START);
    if (game.quit_requested)
        return;
    replay_attempt_start();

    pacing_reset();
    uint32_t prev_second = 0;
    for (;;) {
        if (level_frame_begin)
            level_frame_begin();
        int mouse_x = -1, mouse_y = 0;
        int pressed = poll_screen_events(&mouse_x, &mouse_y);
        // The tile animation counter cycles through 0..15, one step per frame.
        tile_anim = (tile_anim + 1) % 16;
        bool abort = false;
        // An abort from quit or the menu takes effect only after this frame has been played and
        // shown.
        if (pressed & BUTTON_QUIT)
            abort = true;
        if (pressed & (BUTTON_SELECT | BUTTON_START | BUTTON_PAUSE))
            open_pause_menu(abort);
        if (game.quit_requested == 1)
            return;

        draw_play_frame();
        PlayInput input;
        input.mouse_x = mouse_x;
        input.mouse_y = mouse_y;
        input.ticks = plat_ticks();
        input.held = read_buttons();
        // Shift+X finishes the level only for a player who typed the code.
        if (!game.level_skip_enabled)
            input.held &= ~BUTTON_SKIP;
        FrameEnd ending = play_frame_rules(input, prev_second);
        // The replay records the same input the rules have just used, after they have run.
        replay_attempt_frame(input);
        if (level_frame_done)
            level_frame_done(ending);
        if (ending)
            replay_attempt_end(ending, summary.time_left);

        if (ending == FELL) {
            // Falling or running out of time costs a life unless keep_lives is set to make up for
            // it: with keep_lives 1, the count stays the same.
            game.lives = game.lives + game.keep_lives - 1;
            game.flawless = 0;
            fall_frame = 0;
            end_with_screen(SFX_EXPLODE2, FELL);
            return;
        }
        if (ending == LEVEL_DONE) {
            // Finishing a flawless attempt adds a life.
            if (game.flawless == 1)
                game.lives += 1;
            end_with_screen(SFX_LEVEL_OVER_WIN, LEVEL_DONE);
            // The end screen shows before the level number moves on, and the score adds the
            // seconds left plus 100.
            game.level += 1;
            add_score(summary.time_left + 100);
            // After the last level, play goes back to level 1.
            if (game.level == game.last_level + 1)
                game.level = 1;
            return;
        }
        if (ending == TIME_UP) {
            game.lives = game.lives + game.keep_lives - 1;
            end_with_screen(SFX_LEVEL_OVER_DIE, TIME_UP);
            return;
        }
        present_frame(screen);
        pacing_end_frame();
        if (abort)
            return;
    }
}
