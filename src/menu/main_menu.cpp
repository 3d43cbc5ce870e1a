// Stand-in main menu: waits for a close request or START.
#include "menu/main_menu.h"

#include "frame/game_state.h"
#include "video/display.h"
#include "video/input.h"

void main_menu()
{
    pacing_reset();
    for (;;) {
        int bits = poll_events();
        if (game.quit_requested)
            return;
        if (bits & BUTTON_START)
            return;
        SDL_FillRect(screen, nullptr, 0);
        present_frame(screen);
        pacing_end_frame();
    }
}

void title_scroller() {}
void continue_lookup() {}
