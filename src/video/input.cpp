// Stand-in input: keyboard bindings and the close request only.
#include "video/input.h"

#include "frame/game_state.h"
#include "video/platform.h"

// Indexed by the BIND_ constants; input_defaults fills both from the default tables.
int32_t key_binding[BIND_COUNT];
int32_t joy_binding[BIND_COUNT];
const int32_t key_binding_default[BIND_COUNT] = {273, 274, 276, 275, 27, 13, 32};
const int32_t joy_binding_default[BIND_COUNT] = {1, 4, 8, 2, 3, 7, 6};
int last_key = -1;
int last_joy_button = -1;

void input_defaults()
{
    for (int i = 0; i < BIND_COUNT; i++) {
        key_binding[i] = key_binding_default[i];
        joy_binding[i] = joy_binding_default[i];
    }
}

// Drains every pending event. A close request sets game.quit_requested and BUTTON_QUIT, and a key
// press sets its binding's bit. The other parameters go unused, and *row is always -1.
int poll_events(int*, int*, int, int, int* row)
{
    plat_frame_start();
    if (row)
        *row = -1;
    int bits = 0;
    SDL_Event e;
    while (plat_poll_event(&e)) {
        if (e.type == SDL_QUIT) {
            game.quit_requested = 1;
            bits |= BUTTON_QUIT;
        } else if (e.type == SDL_KEYDOWN) {
            last_key = e.key.keysym.sym;
            static const int order[7] = {BIND_UP, BIND_DOWN, BIND_LEFT, BIND_RIGHT, BIND_SELECT, BIND_START, BIND_PAUSE};
            static const int bit[BIND_COUNT] = {BUTTON_UP, BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT, BUTTON_PAUSE, BUTTON_START, BUTTON_SELECT};
            // bit is indexed by the binding, not its place in order, and the break means a key
            // bound to several actions sets only the first one's bit.
            for (int b : order)
                if (key_binding[b] == last_key) {
                    bits |= bit[b];
                    break;
                }
        }
    }
    return bits;
}

int read_buttons() { return 0; }
