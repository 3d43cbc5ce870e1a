// A plain RGB picture in memory and the few drawing operations the art
// needs. Colours are 0xRRGGBB; KEY is the transparent magenta.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t KEY = 0xFF00FF;

struct Canvas {
    int w = 0;
    int h = 0;
    std::vector<uint32_t> px;
};

Canvas make_canvas(int w, int h, uint32_t fill);
bool inside(const Canvas& c, int x, int y);
uint32_t get_px(const Canvas& c, int x, int y);          // KEY outside
void put_px(Canvas& c, int x, int y, uint32_t colour);   // ignores outside
void fill_rect(Canvas& c, int x, int y, int w, int h, uint32_t colour);
void frame_rect(Canvas& c, int x, int y, int w, int h, uint32_t colour);
void hline(Canvas& c, int x0, int x1, int y, uint32_t colour);
void vline(Canvas& c, int x, int y0, int y1, uint32_t colour);
void fill_disc(Canvas& c, int cx, int cy, int r, uint32_t colour);
void fill_ellipse(Canvas& c, int cx, int cy, int rx, int ry, uint32_t colour);
void fill_triangle(Canvas& c, int x0, int y0, int x1, int y1, int x2, int y2, uint32_t colour);

// 4 x 4 ordered dither: level 0..16 of 16 picks `b` over `a`. The pattern
// repeats every four pixels, so it tiles seamlessly in 16-pixel textures.
bool dither_on(int x, int y, int level);
uint32_t dither_pick(int x, int y, int level, uint32_t a, uint32_t b);

// Copies src (skipping KEY pixels) to (x, y).
void stamp(Canvas& dst, const Canvas& src, int x, int y);
// Copies the whole region, KEY included.
void paste(Canvas& dst, const Canvas& src, int x, int y);
Canvas crop(const Canvas& src, int x, int y, int w, int h);
Canvas scale_nearest(const Canvas& src, int factor);
// Rounds the diagonals of a doubled picture (edge-preserving 2x scaling).
Canvas scale_smooth2(const Canvas& src);
// Paints `colour` on every KEY pixel that touches a non-KEY pixel
// (8 neighbours when `diagonal`, else 4).
void add_outline(Canvas& c, uint32_t colour, bool diagonal);

bool write_bmp(const std::string& path, const Canvas& c);
bool write_png(const std::string& path, const Canvas& c, bool key_is_clear = false);
