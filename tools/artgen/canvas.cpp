/*
 * Keeps a picture as a flat row-major vector of 0xRRGGBB values, with pixel (x, y) at index y * w
 * + x, and builds every drawing, copying and scaling operation on get_px and put_px. Those two
 * clip to the canvas, so shapes may run off any edge. Reads outside the canvas come back as KEY,
 * which the scalers and the outliner treat as empty surroundings. The two writers turn a finished
 * canvas into a 24-bit BMP or, through libpng's simplified API, into an RGB or RGBA PNG.
 */
#include "canvas.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <png.h>

Canvas make_canvas(int w, int h, uint32_t fill)
{
    Canvas c;
    c.w = w;
    c.h = h;
    // The width is widened to size_t before multiplying, so the pixel count does not overflow int.
    // Every pixel starts as `fill`.
    c.px.assign(static_cast<size_t>(w) * h, fill);
    return c;
}

bool inside(const Canvas& c, int x, int y)
{
    return x >= 0 && y >= 0 && x < c.w && y < c.h;
}

uint32_t get_px(const Canvas& c, int x, int y)
{
    // Because reads outside return KEY, callers that look at neighbours need no bounds checks of
    // their own.
    return inside(c, x, y) ? c.px[static_cast<size_t>(y) * c.w + x] : KEY;
}

void put_px(Canvas& c, int x, int y, uint32_t colour)
{
    if (inside(c, x, y))
        c.px[static_cast<size_t>(y) * c.w + x] = colour;
}

void fill_rect(Canvas& c, int x, int y, int w, int h, uint32_t colour)
{
    // A zero or negative width or height draws nothing, and any part outside the canvas is clipped
    // by put_px.
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            put_px(c, i, j, colour);
}

void frame_rect(Canvas& c, int x, int y, int w, int h, uint32_t colour)
{
    // Both lines include both ends, so a w by h frame covers exactly x..x+w-1 and y..y+h-1, and
    // each corner is painted twice.
    hline(c, x, x + w - 1, y, colour);
    hline(c, x, x + w - 1, y + h - 1, colour);
    vline(c, x, y, y + h - 1, colour);
    vline(c, x + w - 1, y, y + h - 1, colour);
}

void hline(Canvas& c, int x0, int x1, int y, uint32_t colour)
{
    for (int x = x0; x <= x1; x++)
        put_px(c, x, y, colour);
}

void vline(Canvas& c, int x, int y0, int y1, uint32_t colour)
{
    for (int y = y0; y <= y1; y++)
        put_px(c, x, y, colour);
}

void fill_disc(Canvas& c, int cx, int cy, int r, uint32_t colour)
{
    fill_ellipse(c, cx, cy, r, r, colour);
}

void fill_ellipse(Canvas& c, int cx, int cy, int rx, int ry, uint32_t colour)
{
    // A half-pixel margin keeps small discs round instead of diamond-like.
    double ax = rx + 0.5, ay = ry + 0.5;
    // Scans the bounding box and keeps the points inside the ellipse widened by half a pixel. For
    // r = 2 the divisor is 6.25, so (2, 1) gives 0.8 and is filled, while (2, 2) gives 1.28 and is
    // not.
    for (int y = -ry; y <= ry; y++)
        for (int x = -rx; x <= rx; x++)
            if ((x * x) / (ax * ax) + (y * y) / (ay * ay) <= 1.0)
                put_px(c, cx + x, cy + y, colour);
}

void fill_triangle(Canvas& c, int x0, int y0, int x1, int y1, int x2, int y2, uint32_t colour)
{
    auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    // This is twice the signed area, and its sign gives the winding. Collinear points give zero,
    // and such a triangle draws nothing.
    int area = edge(x0, y0, x1, y1, x2, y2);
    if (area == 0)
        return;
    for (int y = std::min({y0, y1, y2}); y <= std::max({y0, y1, y2}); y++)
        for (int x = std::min({x0, x1, x2}); x <= std::max({x0, x1, x2}); x++) {
            int w0 = edge(x1, y1, x2, y2, x, y), w1 = edge(x2, y2, x0, y0, x, y), w2 = edge(x0, y0, x1, y1, x, y);
            // A pixel is inside when all three edge values share the area's sign, so either
            // winding fills and points exactly on an edge are included. For (0, 0), (4, 0), (0, 4)
            // the area is 16, and (1, 1) gives 8, 4 and 4.
            bool in = area > 0 ? (w0 >= 0 && w1 >= 0 && w2 >= 0) : (w0 <= 0 && w1 <= 0 && w2 <= 0);
            if (in)
                put_px(c, x, y, colour);
        }
}

static const int BAYER4[4][4] = {
    {0, 8, 2, 10},
    {12, 4, 14, 6},
    {3, 11, 1, 9},
    {15, 7, 13, 5},
};

bool dither_on(int x, int y, int level)
{
    // Only the low two bits of x and y index the matrix, so the pattern repeats every 4 pixels in
    // both directions. A cell is on when its entry is below `level`.
    return BAYER4[y & 3][x & 3] < level;
}

uint32_t dither_pick(int x, int y, int level, uint32_t a, uint32_t b)
{
    return dither_on(x, y, level) ? b : a;
}

void stamp(Canvas& dst, const Canvas& src, int x, int y)
{
    for (int j = 0; j < src.h; j++)
        for (int i = 0; i < src.w; i++) {
            uint32_t p = src.px[static_cast<size_t>(j) * src.w + i];
            // KEY pixels of src leave dst untouched, which lets a sprite keep whatever lies behind
            // its background.
            if (p != KEY)
                put_px(dst, x + i, y + j, p);
        }
}

void paste(Canvas& dst, const Canvas& src, int x, int y)
{
    for (int j = 0; j < src.h; j++)
        for (int i = 0; i < src.w; i++)
            put_px(dst, x + i, y + j, src.px[static_cast<size_t>(j) * src.w + i]);
}

Canvas crop(const Canvas& src, int x, int y, int w, int h)
{
    // The canvas starts as KEY, so any part of the window outside src stays transparent, matching
    // what get_px returns there.
    Canvas c = make_canvas(w, h, KEY);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            put_px(c, i, j, get_px(src, x + i, y + j));
    return c;
}

Canvas scale_nearest(const Canvas& src, int factor)
{
    Canvas c = make_canvas(src.w * factor, src.h * factor, KEY);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            put_px(c, x, y, get_px(src, x / factor, y / factor));
    return c;
}

Canvas scale_smooth2(const Canvas& src)
{
    Canvas c = make_canvas(src.w * 2, src.h * 2, KEY);
    for (int y = 0; y < src.h; y++)
        for (int x = 0; x < src.w; x++) {
            uint32_t p = get_px(src, x, y);
            uint32_t a = get_px(src, x, y - 1), b = get_px(src, x + 1, y);
            uint32_t cc = get_px(src, x - 1, y), d = get_px(src, x, y + 1);
            // Each source pixel becomes a 2 x 2 block by the Scale2x rule. A corner takes the
            // colour of its two adjacent neighbours when they agree and the opposite neighbours
            // differ; otherwise it keeps p. Neighbours outside the picture read as KEY, so the
            // edges round against transparency.
            uint32_t e0 = p, e1 = p, e2 = p, e3 = p;
            if (cc == a && cc != d && a != b) e0 = a;
            if (a == b && a != cc && b != d) e1 = b;
            if (d == cc && d != b && cc != a) e2 = cc;
            if (b == d && b != a && d != cc) e3 = d;
            put_px(c, 2 * x, 2 * y, e0);
            put_px(c, 2 * x + 1, 2 * y, e1);
            put_px(c, 2 * x, 2 * y + 1, e2);
            put_px(c, 2 * x + 1, 2 * y + 1, e3);
        }
    return c;
}

void add_outline(Canvas& c, uint32_t colour, bool diagonal)
{
    // Neighbours are read from this unchanged copy, so pixels painted in this pass never seed more
    // outline, and the outline stays one pixel wide.
    Canvas orig = c;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            if (get_px(orig, x, y) != KEY)
                continue;
            bool touch = false;
            for (int dy = -1; dy <= 1 && !touch; dy++)
                for (int dx = -1; dx <= 1 && !touch; dx++) {
                    if ((dx == 0 && dy == 0) || (!diagonal && dx != 0 && dy != 0))
                        continue;
                    uint32_t n = get_px(orig, x + dx, y + dy);
                    // A neighbour in the outline colour does not count, so outline-coloured
                    // pixels, including those from an earlier pass, never spread the outline
                    // further.
                    touch = n != KEY && n != colour;
                }
            if (touch)
                put_px(c, x, y, colour);
        }
}

static void put_le(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    // Writes the low byte first, the little-endian order the BMP header fields use.
    for (int i = 0; i < bytes; i++)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

static bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is checked too, because buffered data may only fail to reach the file when it is
    // flushed on close.
    return fclose(f) == 0 && ok;
}

bool write_bmp(const std::string& path, const Canvas& c)
{
    // 24-bit bottom-up BMP with a 40-byte info header: the plainest form.
    int row = (c.w * 3 + 3) & ~3;
    uint32_t data_size = static_cast<uint32_t>(row) * c.h;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // The file size is the 14-byte file header plus the 40-byte info header, 54 bytes, plus the
    // pixel data. The pixel data offset is also 54.
    put_le(out, 54 + data_size, 4);
    put_le(out, 0, 4);
    put_le(out, 54, 4);
    put_le(out, 40, 4);
    put_le(out, c.w, 4);
    put_le(out, c.h, 4);
    put_le(out, 1, 2);
    put_le(out, 24, 2);
    put_le(out, 0, 4);
    put_le(out, data_size, 4);
    // These are the horizontal and vertical resolution in pixels per metre. The two zero palette
    // counts that follow hold because 24-bit data needs no palette.
    put_le(out, 2835, 4);
    put_le(out, 2835, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    // A positive height in the header means bottom-up storage, so the last canvas row is written
    // first.
    for (int y = c.h - 1; y >= 0; y--) {
        for (int x = 0; x < c.w; x++) {
            uint32_t p = get_px(c, x, y);
            // Bytes go out as blue, green, red, the order BMP uses for 24-bit pixels.
            out.push_back(static_cast<uint8_t>(p));
            out.push_back(static_cast<uint8_t>(p >> 8));
            out.push_back(static_cast<uint8_t>(p >> 16));
        }
        for (int pad = c.w * 3; pad < row; pad++)
            out.push_back(0);
    }
    return write_bytes(path, out);
}

bool write_png(const std::string& path, const Canvas& c, bool key_is_clear)
{
    // Pictures for the game are opaque; desktop icons need the key colour
    // to become an alpha channel.
    const int channels = key_is_clear ? 4 : 3;
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(c.w) * c.h * channels);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            uint32_t p = get_px(c, x, y);
            // Only with key_is_clear does KEY become a fully transparent black pixel; otherwise
            // KEY is written as its own opaque colour.
            bool clear = key_is_clear && p == KEY;
            pixels.push_back(clear ? 0 : static_cast<uint8_t>(p >> 16));
            pixels.push_back(clear ? 0 : static_cast<uint8_t>(p >> 8));
            pixels.push_back(clear ? 0 : static_cast<uint8_t>(p));
            if (key_is_clear)
                pixels.push_back(clear ? 0 : 255);
        }
    png_image image;
    // The simplified libpng API expects a zeroed png_image with only version, size and format set.
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(c.w);
    image.height = static_cast<png_uint_32>(c.h);
    image.format = key_is_clear ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A row stride of 0 lets libpng derive the stride from width and format, so the pixel vector
    // must be tightly packed from the top row down, as built above.
    bool written = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written;
}
