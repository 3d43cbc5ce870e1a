// The window, the logical 320 x 240 screen every screen draws into, and the
// presentation of finished frames (1:1 or doubled through a filter).
#pragma once
#include "video/filters.h"

#include <SDL.h>

extern SDL_Surface* screen;        // logical screen, 320 x 240, 16 bpp
extern SDL_Surface* window;        // 640 x 480 display surface, or null
extern int filter_index;           // 0 none, 1..5 a scaling filter
extern int full_screen;            // 0 windowed, else full screen

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 240;

// "NOT AVAILABLE", "SIMPLE", "SCALE2X", "BILINEAR AA", "SCANLINE", "BLUR".
extern const char* const filter_names[FILTER_COUNT];

// Starts the library, window, audio, joystick and pictures. Returns false
// after printing "SDL Error: ..." when there is no usable display.
bool display_startup();
bool set_video_mode();
void present_frame(SDL_Surface* surface);
// Hands input what it needs of the display (input.h, DisplayLink): done by
// display_startup and headless_display_start.
void display_link_input();
void display_shutdown();
// The same at the end of the process: the window closes and the library
// lets go of the display at once, but the audio subsystem (and a device
// still open, silenced) is left for the process end, which saves waiting on
// its threads. Nothing may use the library afterwards, and the process
// must end with _exit (as the game's main does): the audio thread still
// runs, and exit()'s handlers unload the library under it.
void display_shutdown_at_exit();
// What display_shutdown_at_exit leaves for the process end, done in order:
// the sound device is closed (joining its audio thread) and the library
// shut down. For a program that goes on after vorp_main, or ends by
// returning from main (vorp-soak, the tests).
void display_shutdown_rest();
// F11: full screen <-> window in the current mode; false when no mode can
// be opened any more.
bool toggle_full_screen();
// Frees `screen` and `window` (not the pictures); set_video_mode makes them
// again.
void display_free_surfaces();
