/*
 * Runs the screen that interrupts a level. level_screen loops until a confirm or a quit: it draws
 * a background and the content for its mode, polls the buttons and presents the frame. The three
 * play ends show a dimmed field under a word picked by the clock. The start screen shows the
 * password or the shared level's lines, the last level's completion shows the ending text, and
 * CONTINUE asks yes or no. Confirming with no lives left runs the CONTINUE screen once, nested
 * inside the current call, and the verdict goes back through the game state.
 */
#include "game/level_screens.h"

#include "audio/audio.h"
#include "core/game_state.h"
#include "game/field.h"
#include "game/field_draw.h"
#include "game/level.h"
#include "game/level_code.h"
#include "game/replay.h"
#include "game/replay_watch.h"
#include "game/screen_events.h"
#include "game/shared_level.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "video/display.h"
#include "video/pictures.h"
#include "video/text.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Advanced once per drawn FELL frame until it reaches 8, so the fall strip plays its nine frames
// and then holds the last one.
int32_t fall_frame = 0;

namespace {

// Four death words, then four plain completion words, then four praise words; death_word and
// done_word index them as 0..3, 4..7 and 8..11.
const char* const WORDS[12] = {
    "OUCH", "DANG", "NOOO", "MEEH",
    "DONE", "NICE", "COOL", "YEAH",
    "WELL DONE", "ADMIRABLE", "EXCELLENT", "SPLENDID!",
};

// Each line ends in the small font's '~'; only the second line carries a format, which ending_line
// fills with the number of the last level.
const char* const ENDING_TEXT[ENDING_LINES] = {
    "you have done it. your mission~",
    "is accomplished. all %d levels~",
    "are mastered and we hope it has~",
    "been a pleasure for you to guide~",
    "edric and vorp on their task.~",
    "~",
    "thanks for playing vorp~",
};

// A game of one level (a shared level, a pack of one) has no "all 1
// levels" to master: its second and third lines say so in the singular,
// centred by the same rule.
const char* const ENDING_TEXT_ONE_LEVEL[2] = {
    "is accomplished. the level~",
    "is mastered and we hope it has~",
};

const char* const PRESS_A_BUTTON = "PRESS A BUTTON";
constexpr int MAX_LIFE_ICONS = 10;

// Everything one call of the screen keeps from frame to frame.
struct ScreenRun {
    int mode;
    // 0..3, taken from the clock once per call and then kept, so the word does not change while
    // the screen shows.
    int word;
    // The prompt shows while blink_on is set; blink_count runs 1..7, 0 and flips it each time it
    // wraps, so the prompt stays on for eight frames and off for eight.
    bool blink_on;
    int blink_count;
    // The continue answer as drawn, "YES~" or "NO~" with the closing '~'.
    char answer[8];
};

void full_picture(SDL_Surface* picture)
{
    blit_region(screen, 0, 0, SCREEN_W, SCREEN_H, picture, 0, 0, SCREEN_W, SCREEN_H);
}

void draw_background(const ScreenRun& run)
{
    // These modes cover the whole screen with a picture in draw_content, so no field is drawn
    // under them.
    if (run.mode == LEVEL_START || run.mode == CONTINUE) {
        blit_region(screen, 0, 0, SCREEN_W, 48, pic_top, 0, 0, SCREEN_W, 48);
        draw_hud(screen);
        return;
    }
    draw_field(screen);
    draw_overlay(screen);
    blit_region(screen, 0, 0, SCREEN_W, 48, pic_top, 0, 0, SCREEN_W, 48);
    // The background stops scrolling from the next frame on.
    hero.facing = 5;
    draw_hud(screen);
}

void draw_press_a_button(const ScreenRun& run, int y)
{
    if (run.blink_on)
        draw_text_medium(screen, 48, y, PRESS_A_BUTTON);
}

void draw_level_start(const ScreenRun& run)
{
    full_picture(pic_letsgo);
    draw_press_a_button(run, 208);
    const char* pw = password_for_level(game.level);
    if (game.level > 1 && pw) {
        // Only the first four characters are kept in last_pw, and the fifth is set to the
        // terminator.
        memcpy(last_pw, pw, sizeof last_pw);
        last_pw[4] = '\0';
        draw_text_small(screen, 4, 8, "PASSWORD~");
        snprintf(text_buffer, sizeof text_buffer, "%s~", pw);
        draw_text_small(screen, 4, 20, text_buffer);
    }
    // A shared level is the only level of its game, so no password
    // competes for the corner.
    std::vector<std::string> shared = shared_level_lines();
    for (size_t i = 0; i < shared.size(); i++) {
        snprintf(text_buffer, sizeof text_buffer, "%s~", shared[i].c_str());
        draw_text_small(screen, 4, 8 + 12 * (int)i, text_buffer);
    }
}

void draw_ending(const ScreenRun& run)
{
    full_picture(pic_title);
    // These are set again on each frame of this screen: finishing the last level marks the game
    // finished and sets continue_choice to 0.
    game.game_finished = 1;
    game.continue_choice = 0;
    char line[64];
    for (int i = 0; i < ENDING_LINES; i++) {
        ending_line(i, line, sizeof line);
        draw_text_small(screen, ending_line_x(line), 128 + 12 * i, line);
    }
    draw_press_a_button(run, 216);
}

void draw_content(ScreenRun& run)
{
    switch (run.mode) {
    case TIME_UP:
        draw_text_big(screen, 48, 120, "TIME UP");
        draw_press_a_button(run, 208);
        break;
    case FELL:
        // Frame fall_frame of the strip in row y 32 of the tile picture, drawn where the hero
        // stood.
        blit_region(screen, hero.hero_x, hero.hero_y, 16, 16, pic_tiles, fall_frame * 16, 32, 16, 16);
        if (fall_frame < 8)
            fall_frame += 1;
        draw_text_big(screen, 96, 120, death_word(run.word));
        draw_press_a_button(run, 208);
        break;
    case LEVEL_START:
        draw_level_start(run);
        break;
    case LEVEL_DONE:
        // Completing the last level of the game shows the ending in place of a word.
        if (game.level == game.last_level) {
            draw_ending(run);
        } else {
            bool praise = game.flawless == 1;
            draw_text_big(screen, praise ? 20 : 100, 120, done_word(run.word, praise));
            draw_press_a_button(run, 208);
        }
        break;
    case CONTINUE:
        full_picture(pic_gameover);
        draw_text_medium(screen, 2, 192, "CONTINUE~");
        draw_text_small(screen, 2, 216, run.answer);
        break;
    default:
        break;
    }
}

void confirm(const ScreenRun& run, bool& done)
{
    // Sets flawless back to 1 before the next level begins.
    if (run.mode == LEVEL_DONE)
        game.flawless = 1;
    // With no lives left the continue question is asked only once: continue_asked stops the nested
    // CONTINUE screen's own confirm from opening it again, and the nested call runs to its end
    // before this screen closes.
    if (game.lives <= 0 && game.continue_asked == 0) {
        game.continue_asked = 1;
        sound_play(SFX_LEVEL_OVER_DIE);
        level_screen(CONTINUE);
    }
    done = true;
}

// Acts in every mode, but the answer is drawn only on the CONTINUE screen.
void choose_answer(ScreenRun& run, bool yes)
{
    snprintf(run.answer, sizeof run.answer, "%s", yes ? "YES~" : "NO~");
    sound_play(SFX_SELECT);
    game.continue_choice = yes ? 1 : 0;
}

// R on an end screen watches the attempt that just ended, unless the
// player has given R to one of the buttons.
bool wants_replay(int mode)
{
    if (last_key != SDLK_r || (mode != FELL && mode != TIME_UP && mode != LEVEL_DONE))
        return false;
    for (int i = 0; i < BIND_COUNT; i++)
        if (key_binding[i] == SDLK_r)
            return false;
    // A recorded attempt is also needed; without one, R does nothing here.
    return replay_last_attempt() != nullptr;
}

void watch_last_attempt()
{
    const Replay* attempt = replay_last_attempt();
    LevelText level;
    std::string error;
    // An attempt whose level code does not decode is not played, and the screen simply carries on.
    if (!level_from_code(attempt->code, level, error))
        return;
    replay_watch(*attempt, level.vrl);
    // Resets the pacing so the screen's frame timing starts afresh once the replay is over.
    pacing_reset();
}

} // namespace

const char* death_word(int word)
{
    // word & 3 keeps any int in 0..3.
    return WORDS[word & 3];
}

const char* done_word(int word, bool flawless)
{
    // Example: word 6 with flawless set gives WORDS[8 + 2], "EXCELLENT".
    return WORDS[(flawless ? 8 : 4) + (word & 3)];
}

void ending_line(int i, char* out, int size)
{
    // A line outside the text comes out as a lone "~", an empty small-font line.
    if (i < 0 || i >= ENDING_LINES) {
        snprintf(out, size, "~");
        return;
    }
    if (game.last_level == 1 && (i == 1 || i == 2)) {
        snprintf(out, size, "%s", ENDING_TEXT_ONE_LEVEL[i - 1]);
        return;
    }
    snprintf(out, size, ENDING_TEXT[i], game.last_level);
}

int ending_line_x(const char* line)
{
    // Example: "thanks for playing vorp~" has 24 characters and starts at 164 - 96 = 68, while a
    // lone "~" starts at 160; each added character moves the start 4 pixels left.
    return 164 - 4 * (int)strlen(line);
}

void draw_hud(SDL_Surface* dst)
{
    snprintf(text_buffer, sizeof text_buffer, "LEVEL   %02d~", game.level);
    draw_text_small(dst, 144, 6, text_buffer);
    snprintf(text_buffer, sizeof text_buffer, "TIME  %02d~", summary.time_left);
    draw_text_small(dst, 240, 6, text_buffer);
    snprintf(text_buffer, sizeof text_buffer, "%05d~", game.score);
    draw_text_medium(dst, 224, 32, text_buffer);
    // At most ten icons are drawn, right to left from x 288 down to 144; zero or negative lives
    // draw none.
    int icons = game.lives < MAX_LIFE_ICONS ? game.lives : MAX_LIFE_ICONS;
    for (int i = 0; i < icons; i++)
        blit_region(dst, 288 - 16 * i, 16, 16, 16, pic_anim, 48, 0, 16, 16);
}

void draw_overlay(SDL_Surface* dst)
{
    if (!pic_trans)
        return;
    // Tiles the pattern every 16 pixels over x 0..304 and y 32..224, which is 20 columns by 13
    // rows.
    for (int y = 32; y <= 224; y += 16)
        for (int x = 0; x <= 304; x += 16)
            blit_region(dst, x, y, pic_trans->w, pic_trans->h, pic_trans, 0, 0, pic_trans->w, pic_trans->h);
}

void level_screen(int mode)
{
    ScreenRun run{};
    run.mode = mode;
    // The clock, not the random generator, picks the word.
    run.word = (int)(plat_ticks() % 4);
    snprintf(run.answer, sizeof run.answer, "YES~");
    // YES is the preselected answer, matching run.answer.
    game.continue_choice = 1;
    pacing_reset();
    run.blink_on = true;
    run.blink_count = 1;

    for (;;) {
        bool done = false;
        draw_background(run);
        draw_content(run);

        int mouse_x = -1, mouse_y = 0;
        last_key = -1;
        int pressed = poll_screen_events(&mouse_x, &mouse_y);
        if (pressed & BUTTON_QUIT)
            done = true;
        // A replay takes the place of this frame's other input and of its presentation; the loop
        // then draws the same screen again.
        if (!done && wants_replay(mode)) {
            watch_last_attempt();
            continue;
        }
        if (mouse_x >= 0)
            confirm(run, done);
        if (pressed & (BUTTON_START | BUTTON_SELECT))
            confirm(run, done);
        if (pressed & (BUTTON_UP | BUTTON_LEFT))
            choose_answer(run, true);
        if (pressed & (BUTTON_DOWN | BUTTON_RIGHT))
            choose_answer(run, false);

        // A quit request returns at once, without presenting this frame.
        if (game.quit_requested == 1) {
            pick_background();
            return;
        }
        present_frame(screen);
        pacing_end_frame();
        // A confirmed screen returns only after its last frame has been shown.
        if (done) {
            pick_background();
            return;
        }
        run.blink_count = (run.blink_count + 1) % 8;
        if (run.blink_count == 0)
            run.blink_on = !run.blink_on;
    }
}
