// What the platform seam does outside headless runs, one side per target:
// platform_device_native.cpp for the desktop, platform_device_web.cpp for
// the browser. The build compiles exactly one of them.
#pragma once
#include <SDL.h>
#include <cstdint>

void device_sleep_us(int64_t usec);
void device_delay_ms(uint32_t ms);
const Uint8* device_key_state();
SDL_Surface* device_set_video_mode(int width, int height, int bpp, Uint32 flags);
void device_frame_done();
void device_update_rects(SDL_Surface* display, int count, SDL_Rect* rects);
