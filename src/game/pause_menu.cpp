/*
 * Runs the pause menu as a frame loop, showing one entry at a time over the paused picture. Each
 * pass reads buttons and the mouse row, moves or confirms the selection and draws a frame. LEFT
 * and RIGHT move the selection through pause_step, which passes over RESTART while game.lives is 1
 * or less. The loop returns the selection once a confirming input has been drawn, or at once,
 * without drawing, when game.quit_requested is 1.
 */
#include "game/pause_menu.h"

#include "core/game_state.h"
#include "game/screen_events.h"
#include "platform/input.h"
#include "video/display.h"
#include "video/pictures.h"
#include "video/text.h"

#include <cstdio>

namespace {

// Any value other than RESTART or MAIN_MENU shows the RESUME text.
const char* entry_text(int selected)
{
    switch (selected) {
    case RESTART: return "RESTART~";
    case MAIN_MENU: return "MAIN MENU~";
    default: return "RESUME~";
    }
}

void draw_menu(int selected)
{
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    blit_region(screen, 0, 0, SCREEN_W, SCREEN_H, pic_paused, 0, 0, SCREEN_W, SCREEN_H);
    // The password shows only past level 1, and only when password_for_level gives one.
    const char* pw = password_for_level(game.level);
    if (game.level > 1 && pw) {
        draw_text_small(screen, 5, 8, "PASSWORD:~");
        snprintf(text_buffer, sizeof text_buffer, "%s~", pw);
        draw_text_small(screen, 5, 20, text_buffer);
    }
    draw_text_medium(screen, 2, 204, "MENU~");
    draw_text_small(screen, 2, 224, entry_text(selected));
}

} // namespace

int pause_step(int selected, int step, int lives)
{
    if (step < 0) {
        // Left wraps from RESUME to MAIN_MENU. With one life, MAIN_MENU steps to RESTART, which is
        // passed over to land on RESUME.
        selected = selected <= RESUME ? MAIN_MENU : selected - 1;
        if (selected == RESTART && lives <= 1)
            selected = RESUME;
    } else {
        // Right wraps from MAIN_MENU to RESUME. With one life, RESUME steps to RESTART, which is
        // passed over to land on MAIN_MENU.
        selected = selected >= MAIN_MENU ? RESUME : selected + 1;
        if (selected == RESTART && lives <= 1)
            selected = MAIN_MENU;
    }
    return selected;
}

int pause_menu()
{
    pacing_reset();
    int selected = RESUME;
    for (;;) {
        int mouse_x = -1, mouse_y = PAUSE_ROWS_TOP, row = -1;
        int pressed = poll_screen_events(&mouse_x, &mouse_y, PAUSE_ROW_STEP * PAUSE_ROW_COUNT, PAUSE_ROW_STEP, &row);
        bool confirm = false;
        // Clicking the entry already shown confirms it, and clicking any other row only selects
        // that row.
        if (row >= 1 && row <= PAUSE_ROW_COUNT) {
            if (row == selected)
                confirm = true;
            else
                selected = row;
        }
        if (pressed & BUTTON_QUIT)
            confirm = true;
        if (pressed & BUTTON_LEFT)
            selected = pause_step(selected, -1, game.lives);
        if (pressed & BUTTON_RIGHT)
            selected = pause_step(selected, +1, game.lives);
        if (pressed & (BUTTON_START | BUTTON_SELECT))
            confirm = true;
        // PAUSE leaves for the main menu at once, whatever entry is shown.
        if (pressed & BUTTON_PAUSE) {
            selected = MAIN_MENU;
            confirm = true;
        }
        if (game.quit_requested == 1)
            return selected;

        draw_menu(selected);
        present_frame(screen);
        pacing_end_frame();
        // Confirming only after drawing shows the chosen entry for one frame before the menu
        // returns.
        if (confirm)
            return selected;
    }
}
