// Keyboard, joystick and mouse as seven virtual buttons, and the pacing of
// every screen loop to about 30 frames per second. Part of the platform
// floor: what it needs of the display above is handed down (DisplayLink),
// and what a press means to the game is the screens' business.
#pragma once
#include <SDL.h>

#include <cstdint>

enum : int {
    BUTTON_UP = 0x01,
    BUTTON_DOWN = 0x02,
    BUTTON_LEFT = 0x04,
    BUTTON_RIGHT = 0x08,
    BUTTON_SELECT = 0x10,
    BUTTON_START = 0x20,
    BUTTON_PAUSE = 0x40,
    BUTTON_QUIT = 0x80,
    BUTTON_SKIP = 0x200,
};

// Binding order: UP, DOWN, LEFT, RIGHT, PAUSE, START, SELECT.
enum { BIND_UP, BIND_DOWN, BIND_LEFT, BIND_RIGHT, BIND_PAUSE, BIND_START, BIND_SELECT, BIND_COUNT };

extern int32_t key_binding[BIND_COUNT];
extern int32_t joy_binding[BIND_COUNT];
extern const int32_t joy_binding_default[BIND_COUNT];
extern const int32_t key_binding_default[BIND_COUNT];
extern int last_key;
extern int last_joy_button;
extern SDL_Joystick* joystick;     // joystick 0, or null

void input_defaults();
void joystick_open();
void joystick_close();

// What input needs of the display above it, handed down when a display
// starts: how many bits a window pixel is shifted right to be a logical
// one (1 while a filter doubles the picture), and F11's switch between full
// screen and a window (false when no mode can be opened any more). Without
// a display, clicks are taken as they come and F11 does nothing.
struct DisplayLink {
    int (*mouse_shift)() = nullptr;
    bool (*switch_full_screen)() = nullptr;
};
void input_link_display(const DisplayLink& link);
// Buttons pressed since the last poll; a closed window (or F11 with no
// display mode left) is BUTTON_QUIT. With mouse_x given, *mouse_y on entry
// is the top of the menu area; with row given, a press inside the area is
// reported as a 1-based row of `step` pixels, else row is -1.
int poll_events(int* mouse_x = nullptr, int* mouse_y = nullptr, int height = 0, int step = 1,
                int* row = nullptr);
// Buttons held now. Shift+X is BUTTON_SKIP whoever holds it: the level
// loop honours it only after the code that allows it.
int read_buttons();

void pacing_reset();
void pacing_end_frame();
