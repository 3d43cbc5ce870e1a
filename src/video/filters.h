// The five 2x scaling filters, from the 320 x 240 logical screen into the
// 640 x 480 window.
#pragma once
#include <SDL.h>
#include <cstdint>

enum {
    FILTER_NONE = 0,
    FILTER_SIMPLE = 1,
    FILTER_SCALE2X = 2,
    FILTER_BILINEAR = 3,
    FILTER_SCANLINE = 4,
    FILTER_BLUR = 5,
    // The number of choices, "no filter" included.
    FILTER_COUNT = 6,
};

// Runs filter `index` from `src` into `dst`. Returns false, writing
// nothing, for an unknown index or surfaces that are not 16 bits per pixel.
bool filter_run(int index, SDL_Surface* src, SDL_Surface* dst);
// The same for the window rows of source rows y0 to y1 - 1 only, exactly as
// a whole pass leaves them; false, writing nothing, for rows outside `src`.
bool filter_run_rows(int index, SDL_Surface* src, SDL_Surface* dst, int y0, int y1);

// The same, one operation per filter. The destination must be at least
// twice the source in each direction; the blur centres its picture
// vertically in a taller destination, the others start at row 0.
bool filter_simple(SDL_Surface* src, SDL_Surface* dst);
bool filter_scale2x(SDL_Surface* src, SDL_Surface* dst);
bool filter_bilinear(SDL_Surface* src, SDL_Surface* dst);
bool filter_scanline(SDL_Surface* src, SDL_Surface* dst);
bool filter_blur(SDL_Surface* src, SDL_Surface* dst);

// ---- the passes on plain pixel memory (tests and benchmarks) ----

// w x h pixels of 16 bits, rows `pitch` bytes apart.
struct PixelPlane {
    uint16_t* pixels;
    int pitch;
    int w;
    int h;
};

// The channel masks of a 16-bit layout, from its red, green and blue shifts
// (11, 5, 0 for 5-6-5): `average` clears the lowest bit of red and green
// (0xF7DF), `blur` the lowest bit of every channel (0xF7DE) and `scanline`
// keeps each channel's top bit (0x8410).
struct FilterMasks {
    uint16_t average;
    uint16_t blur;
    uint16_t scanline;
};
FilterMasks filter_masks(int rshift, int gshift, int bshift);

// Runs filter `index` (1..5) on pixel memory. `dst` must be at least
// 2 src.w x 2 src.h; returns false, writing nothing, otherwise.
bool filter_pixels(int index, PixelPlane src, PixelPlane dst, FilterMasks masks);
bool filter_pixel_rows(int index, PixelPlane src, PixelPlane dst, FilterMasks masks, int y0, int y1);

// The vector width the passes use: chosen once from what the processor
// offers, and selectable so every variant can be tested and measured.
enum {
    FILTER_ISA_BASE = 0,     // 128-bit vectors, any processor
    FILTER_ISA_AVX2 = 1,     // 256-bit
    FILTER_ISA_AVX512 = 2,   // 512-bit (AVX-512BW)
    FILTER_ISA_COUNT = 3,
};
extern const char* const filter_isa_names[FILTER_ISA_COUNT];
bool filter_isa_supported(int isa);
int filter_best_isa();
// Switches the passes to `isa`; false (and no change) when unsupported.
bool filter_select_isa(int isa);
int filter_selected_isa();
