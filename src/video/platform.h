// The seam between the game and the machine's clock, sleep and input
// devices. In normal play these are SDL's; in headless mode (tests and the
// simulation tool) they are a virtual clock and a scripted input source, so
// any screen loop runs frame by frame at full speed.
#pragma once
#include <SDL.h>
#include <cstdint>

uint32_t plat_ticks();                // milliseconds since start-up
void plat_sleep_us(int64_t usec);     // the pacer's sleep
void plat_delay_ms(uint32_t ms);      // fixed waits (SDL_Delay)
int plat_poll_event(SDL_Event* event);
const Uint8* plat_key_state();        // indexed by SDLKey, SDLK_LAST entries

// SIGINT and SIGTERM end the game like a window close: the next poll sees a
// quit event. Install before SDL starts; SDL is told to leave signals alone.
void plat_install_signal_handlers();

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
// Runs at the start of every frame's poll while headless.
void headless_set_frame_hook(void (*hook)(void* user), void* user);
