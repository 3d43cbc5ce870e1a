// The desktop side of the platform seam: SDL and the C library as they are.
#include "platform/platform.h"
#include "platform/platform_device.h"

#include <unistd.h>

void device_sleep_us(int64_t usec)
{
    usleep((useconds_t)usec);
}

void device_delay_ms(uint32_t ms)
{
    SDL_Delay(ms);
}

const Uint8* device_key_state()
{
    return SDL_GetKeyState(nullptr);
}

SDL_Surface* device_set_video_mode(int width, int height, int bpp, Uint32 flags)
{
    return SDL_SetVideoMode(width, height, bpp, flags);
}

void device_frame_done() {}

void device_update_rects(SDL_Surface* display, int count, SDL_Rect* rects)
{
    // The library converts just these rectangles into what it shows, but
    // shows a partial update only from its next event pump (and at most once
    // per display refresh); pumping here shows the frame now, as a flip
    // would, instead of a frame later. The events wait in the queue as ever.
    SDL_UpdateRects(display, count, rects);
    SDL_PumpEvents();
}

void plat_set_color_key(SDL_Surface* picture, Uint32 flags, Uint32 key)
{
    SDL_SetColorKey(picture, flags, key);
}

const char* plat_key_name(int key)
{
    return SDL_GetKeyName((SDLKey)key);
}

bool plat_display_mode_choosable()
{
    return true;
}
