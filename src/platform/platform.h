// The seam between the game and the machine's clock, sleep and input
// devices. In normal play these are SDL's; in headless mode (tests and the
// simulation tool) they are a virtual clock and a scripted input source, so
// any screen loop runs frame by frame at full speed. The platform floor
// stands below the display and knows nothing of the game.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <vector>

uint32_t plat_ticks();                // milliseconds since start-up
void plat_sleep_us(int64_t usec);     // the pacer's sleep
void plat_delay_ms(uint32_t ms);      // fixed waits (SDL_Delay)
int plat_poll_event(SDL_Event* event);
const Uint8* plat_key_state();        // indexed by SDLKey, SDLK_LAST entries

// Joystick state behind the same seam, so joystick input can be scripted
// without a device. While headless a virtual joystick stands in for `stick`.
bool plat_joystick_ready(SDL_Joystick* stick);
int plat_joystick_button(SDL_Joystick* stick, int button);   // 1 pressed
int plat_joystick_axis(SDL_Joystick* stick, int axis);

// SDL_Flip, remembered while headless so tests can see what was shown.
int plat_flip(SDL_Surface* surface);
// Shows the display surface with only `rects` of it changed since the frame
// before (none: nothing changed), at once, like a flip. Counted and
// remembered as a flip while headless, with the rectangles.
void plat_update_rects(SDL_Surface* display, int count, SDL_Rect* rects);

// SDL_SetVideoMode; while headless, tests can make the next calls fail the
// way a display refusing a mode does.
SDL_Surface* plat_set_video_mode(int width, int height, int bpp, Uint32 flags);
void headless_refuse_video_modes(int count);

// SIGINT and SIGTERM end the game like a window close: the next poll sees a
// quit event. Install before SDL starts; SDL is told to leave signals alone.
void plat_install_signal_handlers();

// Called by the pacer at the end of every frame of every screen loop.
void plat_frame_done();

// What a picture's transparent colour needs: SDL_SetColorKey natively.
void plat_set_color_key(SDL_Surface* picture, Uint32 flags, Uint32 key);
// The name the controls menu shows for a key code.
const char* plat_key_name(int key);
// False where the window size and scaling are not the game's to choose
// (a browser page scales the picture itself).
bool plat_display_mode_choosable();

// Called by poll_events at the start of every poll, i.e. once per frame of
// every screen loop; the hook of a headless script feeds that frame's input.
void plat_frame_start();

// ---- headless mode ----
void headless_enable(uint32_t start_ms = 10000);
void headless_disable();
bool headless_active();
void headless_set_time(uint32_t ms);
void headless_advance(uint32_t ms);
// Number of polls (frames) since headless_enable.
uint64_t headless_frame_count();
void headless_push_event(const SDL_Event& event);
void headless_key_press(SDLKey key);             // key-down event only
void headless_set_key_held(SDLKey key, bool held);
void headless_release_all_keys();
void headless_mouse_press(int x, int y);         // window pixels
void headless_push_quit();
// A virtual joystick for headless runs: attached, held buttons and axes.
// The events (button down, axis motion) are pushed separately.
void headless_joystick_attach(bool attached);
void headless_joystick_set_button(int button, bool held);
void headless_joystick_set_axis(int axis, int value);
void headless_joystick_press(int button);            // button-down event
void headless_joystick_axis_event(int axis, int value);
// The next clock reads return these values in turn (then the clock goes on
// from the virtual time), to show code a clock that jumps between reads.
void headless_script_ticks(const uint32_t* values, int count);
// Total time slept through plat_sleep_us since headless_enable.
uint64_t headless_slept_us();
// The surface of the latest flip and the number of flips while headless.
SDL_Surface* headless_last_flip();
uint64_t headless_flip_count();
// The rectangles of the latest flip: false for a whole-surface flip.
bool headless_last_flip_rects(std::vector<SDL_Rect>* rects);
// Runs at the start of every frame's poll while headless.
void headless_set_frame_hook(void (*hook)(void* user), void* user);
