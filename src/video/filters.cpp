// Stand-in: plain pixel doubling for every filter until the real filters land.
#include "video/filters.h"

#include <cstdint>

bool filter_run(int index, SDL_Surface* src, SDL_Surface* dst)
{
    if (index < 1 || index > 5 || !src || !dst)
        return false;
    if (src->format->BytesPerPixel != 2 || dst->format->BytesPerPixel != 2)
        return false;
    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    for (int y = 0; y < src->h && 2 * y + 1 < dst->h; y++) {
        const uint16_t* s = (const uint16_t*)((const uint8_t*)src->pixels + y * src->pitch);
        uint16_t* d0 = (uint16_t*)((uint8_t*)dst->pixels + 2 * y * dst->pitch);
        uint16_t* d1 = (uint16_t*)((uint8_t*)dst->pixels + (2 * y + 1) * dst->pitch);
        for (int x = 0; x < src->w && 2 * x + 1 < dst->w; x++)
            d0[2 * x] = d0[2 * x + 1] = d1[2 * x] = d1[2 * x + 1] = s[x];
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
    return true;
}
