// A score good enough for the table gets a place and a name typed on the
// NEW HIGHSCORE screen; the table itself is the menu's attract screen.
#include "menu/highscores.h"

#include "audio/audio.h"
#include "data/highscore.h"
#include "core/game_state.h"
#include "game/screen_events.h"
#include "menu/letter_field.h"
#include "menu/title_scroller.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "video/display.h"
#include "video/pictures.h"
#include "video/text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char name_letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";

namespace {

// One byte of the stored name field is kept for the terminator, which highscore_name_entry zeroes.
constexpr int NAME_LENGTH = HIGHSCORE_NAME_FIELD - 1;
// sizeof counts the closing zero, so this is 37, the number of characters UP and DOWN cycle
// through.
constexpr int LETTER_COUNT = (int)sizeof name_letters - 1;
constexpr int REPEAT_FRAMES = 5;
constexpr uint32_t SHOW_MS = 30000;
// The name as the mouse sees it: columns over the name and the cursor row
// below it.
constexpr FieldArea NAME_ROW = {115, 205, 208, 239};

// Index of `c` in name_letters, or -1.
int letter_index(char c)
{
    // For a zero byte strchr would find the string's own terminator and give index 37, which is
    // off the wheel.
    if (c == 0)
        return -1;
    const char* at = strchr(name_letters, c);
    return at ? (int)(at - name_letters) : -1;
}

struct NameEntry {
    char* name;
    int cursor = 0;
    int repeat_delay = 0;
};

bool name_is_blank(const char* name)
{
    return strcmp(name, "      ") == 0;
}

void give_default_name_if_blank(char* name)
{
    if (name_is_blank(name))
        highscore_set_name(name, default_names[rand() % DEFAULT_NAME_COUNT]);
}

// Typing and deleting work whatever the repeat delay says.
void type_or_delete(NameEntry& e)
{
    int key = last_key;
    // The 0..254 test keeps toupper inside the unsigned char range; a character lands only while
    // the cursor is on a letter, and keys off the wheel fall through to the Backspace check.
    if (key >= 0 && key <= 254 && e.cursor < NAME_LENGTH) {
        int capital = toupper(key);
        if (letter_index((char)capital) >= 0) {
            e.name[e.cursor++] = (char)capital;
            return;
        }
    }
    if (key == SDLK_BACKSPACE || key == SDLK_DELETE)
        delete_at_cursor(e.name, NAME_LENGTH, e.cursor);
}

// Default names may hold '.', which is not on the wheel: it stays.
bool step_letter(char& c, int direction)
{
    int i = letter_index(c);
    if (i < 0)
        return false;
    // Adding LETTER_COUNT keeps the index non-negative: 'A' (0) with -1 gives (0 - 1 + 37) % 37 =
    // 36, the '9' at the end.
    c = name_letters[(i + direction + LETTER_COUNT) % LETTER_COUNT];
    return true;
}

void held_step(NameEntry& e, int held, bool click_step)
{
    if (!field_key_step(e.name, NAME_LENGTH, e.cursor, held, click_step, step_letter))
        return;
    sound_play(SFX_SELECT);
    e.repeat_delay = REPEAT_FRAMES;
}

void draw_name_entry(const NameEntry& e, const char* score_text)
{
    blit_region(screen, 0, 0, SCREEN_W, SCREEN_H, pic_title, 0, 0, SCREEN_W, SCREEN_H);
    blit_region(screen, 108, 196, 104, 24, pic_scoreboard, 0, 0, 104, 24);
    draw_text_medium(screen, 64, 128, "NEW HIGHSCORE");
    // Shifted left 8 pixels per digit to centre on 160: "1500" starts at 128.
    draw_text_medium(screen, 160 - 8 * (int)strlen(score_text), 152, score_text);
    draw_text_medium(screen, 80, 176, "ENTER NAME");
    draw_text_medium(screen, 112, 200, e.name);
    char marks[NAME_LENGTH + 2] = "       ";
    // The dot sits under the selected letter, or one place past the name when the cursor is right
    // of it.
    marks[e.cursor] = '.';
    draw_text_medium(screen, 112, 216, marks);
}

void draw_table(int blink)
{
    blit_region(screen, 0, 0, SCREEN_W, SCREEN_H, pic_title, 0, 0, SCREEN_W, SCREEN_H);
    draw_text_medium(screen, 80, 118, "HIGHSCORES");
    for (int i = 0; i < HIGHSCORE_ENTRIES; i++) {
        const HighscoreEntry& h = highscores[i];
        // On alternate blink phases the new entry's place number is left blank, so its row
        // flashes.
        if (game.highscore_place == i + 1 && blink)
            snprintf(text_buffer, sizeof text_buffer, "   %10d %.6s~", (int)h.score, h.name);
        else
            snprintf(text_buffer, sizeof text_buffer, "%02d %10d %.6s~", i + 1, (int)h.score, h.name);
        draw_text_small(screen, 80, 140 + 12 * i, text_buffer);
    }
}

} // namespace

int highscore_insert(int32_t score)
{
    int p = 0;
    // Equal scores keep their places: with 500, 400, 300 a new 400 stops at index 2 and takes
    // third place.
    while (p < HIGHSCORE_ENTRIES && score <= highscores[p].score)
        p++;
    // Not above any stored score: the table is untouched and no name is asked for.
    if (p == HIGHSCORE_ENTRIES)
        return 0;
    // Working from the bottom up moves every entry below p down one and drops the last.
    for (int i = HIGHSCORE_ENTRIES - 1; i > p; i--)
        highscores[i] = highscores[i - 1];
    highscores[p].score = score;
    highscore_name_entry(p);
    return p + 1;
}

void highscore_name_entry(int index)
{
    if (index < 0 || index >= HIGHSCORE_ENTRIES)
        return;
    char score_text[16];
    snprintf(score_text, sizeof score_text, "%d", (int)highscores[index].score);
    NameEntry e;
    e.name = highscores[index].name;
    // The old name is wiped: zeroes through the whole field, then spaces over the typed part, so a
    // terminator follows the spaces.
    memset(e.name, 0, HIGHSCORE_NAME_FIELD);
    memset(e.name, ' ', NAME_LENGTH);
    pacing_reset();
    for (;;) {
        int mouse_x = -1;
        int mouse_y = -1;
        // last_key is cleared each frame so type_or_delete sees only a key from this poll; a
        // mouse_x still -1 afterwards means no press.
        last_key = -1;
        int flags = poll_screen_events(&mouse_x, &mouse_y);
        bool leave = flags & BUTTON_QUIT;
        bool click_step = false;
        if (mouse_x != -1 && !click_field(NAME_ROW, mouse_x, mouse_y, e.cursor, click_step)) {
            // Clicking away confirms, like SELECT, so a blank name gets a
            // default one here too.
            give_default_name_if_blank(e.name);
            return;
        }
        if (flags & (BUTTON_SELECT | BUTTON_START)) {
            give_default_name_if_blank(e.name);
            return;
        }
        // A window close returns at once, leaving a blank name as spaces.
        if (game.quit_requested)
            return;

        int held = read_buttons();
        type_or_delete(e);
        // Button steps wait until repeat_delay has counted down to zero.
        if (e.repeat_delay != 0)
            e.repeat_delay--;
        else
            held_step(e, held, click_step);

        draw_name_entry(e, score_text);
        present_frame(screen);
        pacing_end_frame();
        if (leave)
            return;
    }
}

void highscore_show()
{
    uint32_t start = plat_ticks();
    pacing_reset();
    int frame = 0;
    int blink = 0;
    // Unsigned subtraction keeps the 30-second timer right across a wrap of the tick counter.
    while ((uint32_t)(plat_ticks() - start) < SHOW_MS) {
        int flags = poll_screen_events();
        draw_table(blink);
        title_scroller();
        present_frame(screen);
        pacing_end_frame();
        // The frame count wraps at 8, so blink flips every eighth frame.
        frame = (frame + 1) % 8;
        if (frame == 0)
            blink = 1 - blink;
        if (flags)
            break;
    }
    // Clearing the place stops main_menu from bringing the table straight back.
    game.highscore_place = 0;
}
