/*
 * Forwards every argument to poll_events and returns its press bits unchanged, only latching
 * BUTTON_QUIT into the game record.
 */
#include "game/screen_events.h"

#include "core/game_state.h"
#include "platform/input.h"

int poll_screen_events(int* mouse_x, int* mouse_y, int height, int step, int* row)
{
    int pressed = poll_events(mouse_x, mouse_y, height, step, row);
    if (pressed & BUTTON_QUIT)
        game.quit_requested = 1;
    return pressed;
}
