// The title menu: RUN VORP, CONTINUE, PASSWORD, SETTINGS, EXIT, the
// picture-set switch on the first item, and the highscore table as an
// attract screen every 30 seconds.
#include "menu/main_menu.h"

#include "core/game_state.h"
#include "game/screen_events.h"
#include "menu/highscores.h"
#include "menu/password_screen.h"
#include "menu/settings_menu.h"
#include "menu/title_scroller.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "video/display.h"
#include "video/pictures.h"
#include "video/text.h"

#include <cstring>

namespace {

constexpr int ITEM_X = 96;
constexpr int ITEM_Y = 100;
constexpr int ROW_HEIGHT = 24;
constexpr int ITEM_COUNT = 5;
constexpr int CURSOR_X = 64;
constexpr uint32_t ATTRACT_MS = 30000;

// Numbering starts at 1 so an item equals both the cursor and the row number compared with it.
enum Item { RUN_VORP = 1, CONTINUE, PASSWORD, SETTINGS, EXIT };

const char* const ITEM_TEXT[ITEM_COUNT] = {"RUN VORP", "CONTINUE", "PASSWORD", "SETTINGS", "EXIT"};

struct MenuState {
    int cursor = RUN_VORP;
    uint32_t idle_start = 0;
    bool start_game = false;
};

// Coming back from PASSWORD or SETTINGS restarts the attract wait so the table does not appear at
// once.
void activate(MenuState& m, int item)
{
    switch (item) {
    case RUN_VORP:
        m.start_game = true;
        break;
    case CONTINUE:
        continue_lookup();
        m.start_game = true;
        break;
    case PASSWORD:
        password_screen();
        m.idle_start = plat_ticks();
        break;
    case SETTINGS:
        settings_menu();
        m.idle_start = plat_ticks();
        break;
    case EXIT:
        game.quit_requested = 1;
        break;
    }
}

void switch_picture_set(int step)
{
    // Adding 3 keeps the sum non-negative: scheme 0 with step -1 gives (0 - 1 + 3) % 3 = 2.
    gfx_scheme = (gfx_scheme + step + 3) % 3;
    load_screen_pictures();
}

void draw_menu(int cursor)
{
    blit_region(screen, 0, 0, SCREEN_W, SCREEN_H, pic_title, 0, 0, SCREEN_W, SCREEN_H);
    for (int i = 0; i < ITEM_COUNT; i++)
        draw_text_medium(screen, ITEM_X, ITEM_Y + ROW_HEIGHT * i, ITEM_TEXT[i]);
    // Cursor dots flank the selected row, at y 100 + 24 * (cursor - 1).
    draw_text_medium(screen, CURSOR_X, ITEM_Y + ROW_HEIGHT * (cursor - 1), ".          .");
    title_scroller();
}

} // namespace

void continue_lookup()
{
    // Only the first min(last_level, PASSWORD_COUNT) passwords are compared, five bytes each; with
    // no match level keeps its value, and a later match overrides an earlier one.
    int last = game.last_level < PASSWORD_COUNT ? game.last_level : PASSWORD_COUNT;
    for (int i = 1; i <= last; i++)
        if (memcmp(last_pw, password_table[i - 1], 5) == 0)
            game.level = i;
}

void main_menu()
{
    MenuState m;
    m.idle_start = plat_ticks();
    pacing_reset();
    for (;;) {
        // The table also comes up while the player is moving the cursor:
        // only coming back from a sub-screen restarts the wait.
        if ((uint32_t)(plat_ticks() - m.idle_start) > ATTRACT_MS || game.highscore_place != 0) {
            highscore_show();
            m.idle_start = plat_ticks();
        }
        // Passes the list's height (5 * 24 = 120) and its row step; row keeps -1 unless
        // poll_events writes one.
        int mouse_x = ITEM_X;
        int mouse_y = ITEM_Y;
        int row = -1;
        int flags = poll_screen_events(&mouse_x, &mouse_y, ROW_HEIGHT * ITEM_COUNT, ROW_HEIGHT, &row);
        bool leave = false;

        if (row == m.cursor) {
            // A second click on the selected row acts like SELECT, EXIT
            // included: a player clicking EXIT twice wants to leave.
            activate(m, row);
            if (game.quit_requested)
                return;
        } else if (row >= 1 && row <= ITEM_COUNT) {
            // A click on another row only selects it.
            m.cursor = row;
        }

        // Up and Down wrap: Up from RUN VORP goes to EXIT.
        if (flags & BUTTON_UP)
            m.cursor = m.cursor == 1 ? ITEM_COUNT : m.cursor - 1;
        if (flags & BUTTON_DOWN)
            m.cursor = m.cursor == ITEM_COUNT ? 1 : m.cursor + 1;
        if ((flags & BUTTON_LEFT) && m.cursor == RUN_VORP)
            switch_picture_set(-1);
        if ((flags & BUTTON_RIGHT) && m.cursor == RUN_VORP)
            switch_picture_set(1);
        // PAUSE on the title menu quits the game.
        if (flags & BUTTON_PAUSE) {
            game.quit_requested = 1;
            leave = true;
        }
        if (flags & (BUTTON_SELECT | BUTTON_START))
            activate(m, m.cursor);
        // An EXIT chosen this frame returns before drawing.
        if (game.quit_requested)
            return;

        draw_menu(m.cursor);
        present_frame(screen);
        pacing_end_frame();
        // RUN VORP and CONTINUE return to the caller after the frame is shown.
        if (m.start_game || leave)
            return;
    }
}
