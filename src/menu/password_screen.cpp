// Four letters: a level password sets the level RUN VORP starts at; five
// codes switch on modifiers for the games that follow. The screen shows its
// verdict for a second and goes back to the menu.
#include "menu/password_screen.h"

#include "audio/audio.h"
#include "core/game_state.h"
#include "game/level_pack.h"
#include "game/screen_events.h"
#include "menu/letter_field.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "video/display.h"
#include "video/pictures.h"
#include "video/text.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int LETTERS = 4;
constexpr int REPEAT_FRAMES = 5;    // a held button steps every sixth frame
constexpr int CLASSIC_LEVELS = 32;
constexpr int CLASSIC_MENU_TRACK = 2;
// The letter row as the mouse sees it.
constexpr FieldArea LETTER_ROW = {130, 190, 160, 192};
constexpr uint32_t RESULT_PAUSE_MS = 1000;

enum Result { NO_RESULT, LEVEL, NOT_VALID, CHEATER, CLASSIC, BACK };

struct Entry {
    char letters[LETTERS + 1] = "AAAA";
    int cursor = 0;
    int repeat_delay = 0;
    Result result = NO_RESULT;
};

void submit(Entry& e)
{
    const char* code = e.letters;
    if (strcmp(code, "QUBE") == 0) {
        game.start_bonus_lives = 3;
        e.result = CHEATER;
    } else if (strcmp(code, "FROB") == 0) {
        game.keep_lives = 1;
        e.result = CHEATER;
    } else if (strcmp(code, "ZIMP") == 0) {
        game.bonus_time = 999;
        e.result = CHEATER;
    } else if (strcmp(code, "JOLT") == 0 && !level_pack_active()) {
        // A custom pack replaces both sets, so there is no classic set to
        // switch to; the code then counts as no password at all.
        game.classic_mode = 1;
        music_start(CLASSIC_MENU_TRACK, -1);
        game.last_level = CLASSIC_LEVELS;
        game.level = 1;
        e.result = CLASSIC;
    } else if (strcmp(code, "MIRT") == 0) {
        game.level_skip_enabled = 1;
        e.result = BACK;
    } else {
        e.result = NOT_VALID;
        int last = game.last_level < PASSWORD_COUNT ? game.last_level : PASSWORD_COUNT;
        for (int i = 1; i <= last; i++)
            if (strcmp(code, password_table[i - 1]) == 0) {
                game.level = i;
                e.result = LEVEL;
            }
    }
}

void type_or_delete(Entry& e)
{
    if (last_key >= 'a' && last_key <= 'z' && e.cursor < LETTERS) {
        e.letters[e.cursor++] = (char)(last_key - 'a' + 'A');
        sound_play(SFX_SELECT);
    } else if (last_key == SDLK_BACKSPACE || last_key == SDLK_DELETE) {
        delete_at_cursor(e.letters, LETTERS, e.cursor);
    }
}

// A blank steps on through the punctuation codes before reaching A.
bool step_password_letter(char& c, int direction)
{
    if (direction < 0)
        c = c < 'B' ? 'Z' : (char)(c - 1);
    else
        c = c > 'Y' ? 'A' : (char)(c + 1);
    return true;
}

// One step of a held button (or a click on the selected letter).
void held_step(Entry& e, int held, bool click_step)
{
    if (!field_key_step(e.letters, LETTERS, e.cursor, held, click_step, step_password_letter))
        return;
    sound_play(SFX_SELECT);
    e.repeat_delay = REPEAT_FRAMES;
}

void draw_result(Result result)
{
    switch (result) {
    case LEVEL: {
        snprintf(text_buffer, sizeof text_buffer, "LEVEL %d", (int)game.level);
        draw_text_medium(screen, 160 - 8 * (int)strlen(text_buffer), 190, text_buffer);
        return;
    }
    case NOT_VALID:
        draw_text_medium(screen, 88, 190, "NOT VALID");
        break;
    case CHEATER:
        draw_text_medium(screen, 96, 190, "CHEATER!~");
        break;
    case CLASSIC:
        draw_text_medium(screen, 64, 190, "INDEED JOLT!~");
        break;
    default:
        break;
    }
    draw_text_small(screen, 76, 210, "RETURNING TO MENU NOW~");
}

void draw_entry(const Entry& e)
{
    blit_region(screen, 0, 0, SCREEN_W, SCREEN_H, pic_title, 0, 0, SCREEN_W, SCREEN_H);
    blit_region(screen, 108, 148, 104, 24, pic_scoreboard, 0, 0, 104, 24);
    draw_text_medium(screen, 96, 128, "PASSWORD~");
    draw_text_medium(screen, 128, 152, e.letters);
    char marks[LETTERS + 2] = "     ";
    marks[e.cursor] = '.';
    draw_text_medium(screen, 128, 176, marks);
}

} // namespace

void password_screen()
{
    // The extra lives, endless lives and extra time last only until the
    // screen is opened again.
    game.start_bonus_lives = 0;
    game.keep_lives = 0;
    game.bonus_time = 0;
    Entry e;
    pacing_reset();
    for (;;) {
        int mouse_x = -1;
        int mouse_y = -1;
        last_key = -1;
        int flags = poll_screen_events(&mouse_x, &mouse_y);
        bool leave = flags & BUTTON_QUIT;
        bool click_step = false;
        if (mouse_x != -1 && !click_field(LETTER_ROW, mouse_x, mouse_y, e.cursor, click_step))
            submit(e);
        if (flags & (BUTTON_SELECT | BUTTON_START))
            submit(e);
        if (game.quit_requested)
            return;

        if (e.repeat_delay != 0) {
            e.repeat_delay--;
        } else {
            int held = read_buttons();
            type_or_delete(e);
            held_step(e, held, click_step);
        }

        draw_entry(e);
        if (e.result != NO_RESULT) {
            draw_result(e.result);
            present_frame(screen);
            pacing_end_frame();
            plat_delay_ms(RESULT_PAUSE_MS);
            return;
        }
        present_frame(screen);
        pacing_end_frame();
        if (leave)
            return;
    }
}
