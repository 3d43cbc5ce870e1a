/*
 * Builds the source frame that the filter benchmarks read, and draws one play frame into screen.
 * make_bench_frame draws a real frame and copies it into a new 5-6-5 surface when screen and the
 * tile, top and animation pictures are all loaded. Otherwise it builds a synthetic frame from
 * rectangle fills and seeded noise.
 */
#include "frames.h"

#include "game/field.h"
#include "game/field_draw.h"
#include "game/level.h"
#include "game/level_screens.h"
#include "video/display.h"
#include "video/pictures.h"

#include <cstdint>
#include <random>

void draw_play_frame_for_bench()
{
    // Each later draw covers the earlier ones, so the hero lands over the field and top bar, and
    // cracks and HUD land over him.
    SDL_FillRect(screen, nullptr, 0);
    draw_field(screen);
    blit_region(screen, 0, 0, SCREEN_W, 48, pic_top, 0, 0, SCREEN_W, 48);
    // facing * 16 picks the hero's 16-pixel column in pic_anim; facing 2 reads columns 32 to 47.
    blit_region(screen, hero.hero_x, hero.hero_y, 16, 16, pic_anim, hero.facing * 16, 0, 16, 16);
    draw_cracks(screen);
    draw_hud(screen);
}

namespace {

SDL_Surface* new_frame()
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 16, 0xF800, 0x07E0, 0x001F, 0);
}

void fill(SDL_Surface* s, int x, int y, int w, int h, uint16_t colour)
{
    SDL_Rect r = {(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
    SDL_FillRect(s, &r, colour);
}

// What a play frame is made of without the pictures: a textured background,
// flat 16 x 16 tiles with bevelled edges, a top bar with lines of 8 x 8
// glyphs, and a few sprites of noisy pixels.
SDL_Surface* synthetic_frame()
{
    SDL_Surface* s = new_frame();
    // The fixed seed makes the synthetic frame identical on every run, so timings stay comparable.
    std::mt19937 rng(1);
    for (int y = 48; y < SCREEN_H; y += 8)
        for (int x = 0; x < SCREEN_W; x += 8)
            fill(s, x, y, 8, 8, ((x / 8 + y / 8) % 3 == 0) ? 0x2945 : 0x18C3);
    const uint16_t tile_colours[] = {0x8C51, 0x4A69, 0xB5B6, 0x6B4D};
    for (int row = 0; row < 12; row++)
        for (int col = 0; col < 20; col++) {
            // About one tile cell in four is left as background.
            if (rng() % 4 == 0)
                continue;
            int x = col * 16, y = 48 + row * 16;
            fill(s, x, y, 16, 16, tile_colours[rng() % 4]);
            fill(s, x, y, 16, 1, 0xFFFF);
            fill(s, x, y, 1, 16, 0xFFFF);
            fill(s, x, y + 15, 16, 1, 0x0000);
            fill(s, x + 15, y, 1, 16, 0x0000);
        }
    for (int y = 0; y < 48; y++)
        fill(s, 0, y, SCREEN_W, 1, (uint16_t)((y / 2) << 11 | (y / 3) << 5 | 8));
    SDL_LockSurface(s);
    auto px = [&](int x, int y) -> uint16_t& { return ((uint16_t*)((uint8_t*)s->pixels + y * s->pitch))[x]; };
    for (int line = 0; line < 4; line++)
        for (int glyph = 0; glyph < 36; glyph++) {
            // Two 32-bit draws give one bit per glyph pixel: bit i goes to column i % 8, row i /
            // 8.
            uint64_t bits = ((uint64_t)rng() << 32) | rng();
            for (int i = 0; i < 64; i++)
                if (bits >> i & 1)
                    px(8 + glyph * 8 + i % 8, 4 + line * 10 + i / 8) = 0xFFE0;
        }
    for (int sprite = 0; sprite < 6; sprite++) {
        int x0 = 20 + sprite * 48, y0 = 60 + sprite * 29;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                if ((x - 8) * (x - 8) + (y - 8) * (y - 8) < 56)
                    px(x0 + x, y0 + y) = (uint16_t)rng();
    }
    SDL_UnlockSurface(s);
    return s;
}

}  // namespace

SDL_Surface* make_bench_frame(const char** what)
{
    if (screen && pic_tiles && pic_top && pic_anim) {
        draw_play_frame_for_bench();
        SDL_Surface* s = new_frame();
        // The copy stays as it is when screen is drawn again later.
        SDL_BlitSurface(screen, nullptr, s, nullptr);
        *what = "play frame from data/gfx.zda";
        return s;
    }
    *what = "synthetic (no pictures in data/gfx.zda)";
    return synthetic_frame();
}
