// The five 2x scaling filters, from the 320 x 240 logical screen into the
// 640 x 480 window.
#pragma once
#include <SDL.h>

enum {
    FILTER_NONE = 0,
    FILTER_SIMPLE = 1,
    FILTER_SCALE2X = 2,
    FILTER_BILINEAR = 3,
    FILTER_SCANLINE = 4,
    FILTER_BLUR = 5,
};

// Runs filter `index` from `src` into `dst`. Returns false, writing
// nothing, for an unknown index or surfaces that are not 16 bits per pixel.
bool filter_run(int index, SDL_Surface* src, SDL_Surface* dst);
