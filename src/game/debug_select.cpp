/*
 * Each frame clears the screen, shows the chosen level and steps it while Up or Down is held,
 * wrapping between 1 and game.last_level. It keeps going until Start, Select or Quit is pressed.
 */
#include "game/debug_select.h"

#include "core/game_state.h"
#include "game/screen_events.h"
#include "platform/input.h"
#include "video/display.h"
#include "video/text.h"

#include <cstdio>

void debug_level_select()
{
    int chosen = game.level;
    pacing_reset();
    for (;;) {
        bool done = false;
        int pressed = poll_screen_events();
        if (pressed & BUTTON_QUIT)
            done = true;
        if (pressed & (BUTTON_START | BUTTON_SELECT))
            done = true;
        int held = read_buttons();

        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        draw_text_medium(screen, 10, 10, "SELECT");
        // The level played is the one shown in this frame, before the change.
        game.level = chosen;
        snprintf(text_buffer, sizeof text_buffer, "LEVEL: %d", chosen);
        draw_text_medium(screen, 10, 26, text_buffer);

        // Held, not newly pressed, so a held button moves one level per frame; with last_level 48,
        // Up from 48 gives 1.
        if (held & BUTTON_UP) {
            chosen += 1;
            if (chosen > game.last_level)
                chosen = 1;
        } else if (held & BUTTON_DOWN) {
            chosen -= 1;
            if (chosen < 1)
                chosen = game.last_level;
        }

        present_frame(screen);
        pacing_end_frame();
        // The closing frame is still drawn, and its step is lost because game.level was set before
        // it.
        if (done)
            return;
    }
}
