// The scaling filters on 16-bit pixels. Each pass writes every window pixel
// of its 2x picture once, straight from the source rows, with three
// channels averaged by one masked addition; the bulk of every row runs in
// vectors (see filters_kernels.inc), chosen at run time for the widest
// vector unit the processor has.
#include "video/filters.h"

#include <cstddef>
#include <cstring>
#include <utility>

const char* const filter_isa_names[FILTER_ISA_COUNT] = {"base", "avx2", "avx512"};

FilterMasks filter_masks(int rshift, int gshift, int bshift)
{
    int low_bits = (1 << rshift) | (1 << gshift) | (1 << bshift);
    FilterMasks masks;
    masks.average = (uint16_t)((~low_bits | 1) & 0xFFFF);
    masks.blur = (uint16_t)(~((1 << rshift) ^ (1 << gshift) ^ (1 << bshift)) & 0xFFFF);
    masks.scanline = (uint16_t)(((16 << rshift) | (32 << gshift) | (16 << bshift)) & 0xFFFF);
    return masks;
}

namespace {

uint16_t* row(PixelPlane plane, int y)
{
    return (uint16_t*)((uint8_t*)plane.pixels + (ptrdiff_t)y * plane.pitch);
}

// Each channel's sum halved and rounded down, all three at once: the bits
// both pixels share plus half of those they differ in, the mask keeping a
// channel's odd bit from sliding into the channel below. Equal pixels
// average to themselves, so flat areas stay flat.
inline uint16_t average_pixel(uint16_t a, uint16_t b, uint16_t mask)
{
    return (uint16_t)((a & b) + (((a ^ b) & mask) >> 1));
}

// One source pixel of the Scale2x rule, its missing neighbours at the
// left and right border being the pixel itself.
inline void scale2x_pixel(const uint16_t* above, const uint16_t* at, const uint16_t* below, int w, int x,
                          uint16_t* d0, uint16_t* d1)
{
    uint16_t b = above[x], e = at[x], h = below[x];
    uint16_t d = x > 0 ? at[x - 1] : e;
    uint16_t f = x < w - 1 ? at[x + 1] : e;
    if (b != h && d != f) {
        d0[2 * x] = d == b ? d : e;
        d0[2 * x + 1] = b == f ? f : e;
        d1[2 * x] = d == h ? d : e;
        d1[2 * x + 1] = h == f ? f : e;
    } else {
        d0[2 * x] = d0[2 * x + 1] = d1[2 * x] = d1[2 * x + 1] = e;
    }
}

inline void bilinear_pixel(const uint16_t* s0, const uint16_t* s1, int x, uint16_t* d0, uint16_t* d1,
                           uint16_t mask)
{
    uint16_t top = average_pixel(s0[x], s0[x + 1], mask);
    uint16_t bottom = average_pixel(s1[x + 1], s1[x], mask);
    d0[2 * x] = s0[x];
    d0[2 * x + 1] = top;
    d1[2 * x] = average_pixel(s1[x], s0[x], mask);
    d1[2 * x + 1] = average_pixel(bottom, top, mask);
}

inline void bilinear_last_column(const uint16_t* s0, const uint16_t* s1, int w, uint16_t* d0, uint16_t* d1,
                                 uint16_t mask)
{
    int x = w - 1;
    d0[2 * x] = d0[2 * x + 1] = s0[x];
    d1[2 * x] = d1[2 * x + 1] = average_pixel(s1[x], s0[x], mask);
}

inline void blur_pixel(const uint16_t* s0, const uint16_t* s1, int x, uint16_t* d0, uint16_t* d1,
                       uint16_t mask)
{
    uint16_t p = s0[x], right = s0[x + 1], down = s1[x];
    d0[2 * x] = p;
    d0[2 * x + 1] = average_pixel(p, right, mask);
    d1[2 * x] = average_pixel(p, down, mask);
    d1[2 * x + 1] = average_pixel(right, down, mask);
}

// The blur's own rule leaves the last window column unwritten, so stale
// pixels would show there; it repeats the column left of it instead.
inline void blur_last_column(const uint16_t* s0, const uint16_t* s1, int w, uint16_t* d0, uint16_t* d1)
{
    int x = w - 1;
    d0[2 * x] = d0[2 * x + 1] = s0[x];
    d1[2 * x] = d1[2 * x + 1] = s1[x];
}

namespace base {
constexpr int LANES = 8;
#include "video/filters_kernels.inc"
}  // namespace base

// The wider variants need GCC's per-function target pragma; elsewhere the
// 128-bit variant serves alone.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__clang__)
#define VORP_FILTERS_X86 1
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
constexpr int LANES = 16;
#include "video/filters_kernels.inc"
}  // namespace avx2
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
namespace avx512 {
constexpr int LANES = 32;
#include "video/filters_kernels.inc"
}  // namespace avx512
#pragma GCC pop_options
#endif

typedef void (*Pass)(int index, PixelPlane src, PixelPlane dst, FilterMasks masks, int y0, int y1);

Pass pass_for(int isa)
{
#ifdef VORP_FILTERS_X86
    if (isa == FILTER_ISA_AVX2)
        return avx2::run_pass;
    if (isa == FILTER_ISA_AVX512)
        return avx512::run_pass;
#endif
    (void)isa;
    return base::run_pass;
}

int selected_isa = -1;

}  // namespace

bool filter_isa_supported(int isa)
{
    if (isa == FILTER_ISA_BASE)
        return true;
#ifdef VORP_FILTERS_X86
    __builtin_cpu_init();
    if (isa == FILTER_ISA_AVX2)
        return __builtin_cpu_supports("avx2");
    if (isa == FILTER_ISA_AVX512)
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#endif
    return false;
}

int filter_best_isa()
{
    // The widest unit wins: on every filter the 512-bit passes measured as
    // fast as the 256-bit ones or faster (BILINEAR and BLUR by a quarter;
    // make bench shows all three widths side by side).
    static const int best = filter_isa_supported(FILTER_ISA_AVX512) ? FILTER_ISA_AVX512
                            : filter_isa_supported(FILTER_ISA_AVX2) ? FILTER_ISA_AVX2
                                                                     : FILTER_ISA_BASE;
    return best;
}

bool filter_select_isa(int isa)
{
    if (isa < 0 || isa >= FILTER_ISA_COUNT || !filter_isa_supported(isa))
        return false;
    selected_isa = isa;
    return true;
}

int filter_selected_isa()
{
    if (selected_isa < 0)
        selected_isa = filter_best_isa();
    return selected_isa;
}

bool filter_pixel_rows(int index, PixelPlane src, PixelPlane dst, FilterMasks masks, int y0, int y1)
{
    if (index < FILTER_SIMPLE || index >= FILTER_COUNT || !src.pixels || !dst.pixels)
        return false;
    if (src.w < 1 || src.h < 1 || dst.w < 2 * src.w || dst.h < 2 * src.h)
        return false;
    if (y0 < 0 || y1 > src.h || y0 > y1)
        return false;
    pass_for(filter_selected_isa())(index, src, dst, masks, y0, y1);
    return true;
}

bool filter_pixels(int index, PixelPlane src, PixelPlane dst, FilterMasks masks)
{
    return filter_pixel_rows(index, src, dst, masks, 0, src.h);
}

bool filter_run(int index, SDL_Surface* src, SDL_Surface* dst)
{
    return src && filter_run_rows(index, src, dst, 0, src->h);
}

bool filter_run_rows(int index, SDL_Surface* src, SDL_Surface* dst, int y0, int y1)
{
    if (index < FILTER_SIMPLE || index >= FILTER_COUNT || !src || !dst || src == dst)
        return false;
    if (src->format->BytesPerPixel != 2 || dst->format->BytesPerPixel != 2)
        return false;
    if (dst->w < 2 * src->w || dst->h < 2 * src->h || src->w < 1 || src->h < 1)
        return false;
    if (SDL_LockSurface(src) < 0)
        return false;
    if (SDL_LockSurface(dst) < 0) {
        SDL_UnlockSurface(src);
        return false;
    }
    const SDL_PixelFormat* format = src->format;
    PixelPlane from = {(uint16_t*)src->pixels, src->pitch, src->w, src->h};
    PixelPlane to = {(uint16_t*)dst->pixels, dst->pitch, dst->w, dst->h};
    bool done =
        filter_pixel_rows(index, from, to, filter_masks(format->Rshift, format->Gshift, format->Bshift), y0, y1);
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
    return done;
}

bool filter_simple(SDL_Surface* src, SDL_Surface* dst) { return filter_run(FILTER_SIMPLE, src, dst); }
bool filter_scale2x(SDL_Surface* src, SDL_Surface* dst) { return filter_run(FILTER_SCALE2X, src, dst); }
bool filter_bilinear(SDL_Surface* src, SDL_Surface* dst) { return filter_run(FILTER_BILINEAR, src, dst); }
bool filter_scanline(SDL_Surface* src, SDL_Surface* dst) { return filter_run(FILTER_SCANLINE, src, dst); }
bool filter_blur(SDL_Surface* src, SDL_Surface* dst) { return filter_run(FILTER_BLUR, src, dst); }
