/*
 * Draws the seamless 16 x 16 background cells and packs them into one sheet. make_texture asks
 * spec_of for a column's pattern word and three palette colours. It then fills a canvas with the
 * base colour and passes it to the pattern function chosen by that word. The row (0..3) picks one
 * of four variants of that pattern, either by shifting it or by indexing the pattern's four-entry
 * table. make_texture_sheet lays out 32 x 4 cells and paints the scroller strip into the 16 spare
 * columns on the right. An unknown colour or pattern word prints a message and exits with status
 * 1.
 */
#include "textures.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

namespace {

struct TextureSpec {
    std::string pattern;
    uint32_t base, mid, light;
};

// Reads the [textures] entry "col<column>" (column 5 gives "col5") as four whitespace-separated
// words: the pattern, then the palette names for base, mid and light. Any name missing from the
// palette ends the program.
TextureSpec spec_of(const ArtParams& params, int column)
{
    std::string key = "col" + std::to_string(column);
    std::istringstream words(theme_word(params, "textures", key));
    TextureSpec s;
    std::string base, mid, light;
    words >> s.pattern >> base >> mid >> light;
    auto colour = [&](const std::string& name) {
        auto found = params.palette.find(name);
        if (found == params.palette.end()) {
            fprintf(stderr, "artgen: [textures] %s names unknown colour '%s'\n", key.c_str(), name.c_str());
            exit(1);
        }
        return found->second;
    };
    s.base = colour(base);
    s.mid = colour(mid);
    s.light = colour(light);
    return s;
}

// Every pattern below is periodic in 16 pixels on both axes (positions are
// taken mod 16 and the dither matrix repeats every 4), so the cell tiles
// without a seam however far the background scrolls.
int wrap16(int v)
{
    // The second modulo keeps negative input in 0..15: wrap16(-3) is (-3 + 16) % 16 = 13, and
    // wrap16(17) is 1.
    return ((v % 16) + 16) % 16;
}

void draw_wrapped(Canvas& c, int x, int y, uint32_t colour)
{
    put_px(c, wrap16(x), wrap16(y), colour);
}

// Each axis takes the shorter way round the 16-pixel cell. For x 15 against centre 1, wrap16 gives
// 14, which folds to 16 - 14 = 2.
int wrapped_distance2(int x, int y, int cx, int cy)
{
    int dx = std::abs(wrap16(x - cx)), dy = std::abs(wrap16(y - cy));
    dx = dx > 8 ? 16 - dx : dx;
    dy = dy > 8 ? 16 - dy : dy;
    return dx * dx + dy * dy;
}

void pattern_stars(Canvas& c, const TextureSpec& s, int row)
{
    static const int stars[4][5][2] = {
        {{2, 3}, {11, 1}, {6, 9}, {14, 12}, {9, 14}},
        {{4, 1}, {13, 6}, {1, 11}, {8, 7}, {10, 13}},
        {{1, 5}, {7, 2}, {12, 10}, {4, 13}, {15, 4}},
        {{3, 8}, {10, 4}, {14, 15}, {6, 12}, {12, 0}},
    };
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            put_px(c, x, y, dither_pick(x, y, 2, s.base, s.mid));
    // The first star of a row is a mid plus around a light centre. The others are single pixels:
    // light for odd i, mid for even i.
    for (int i = 0; i < 5; i++) {
        int x = stars[row][i][0], y = stars[row][i][1];
        if (i == 0) {
            draw_wrapped(c, x - 1, y, s.mid);
            draw_wrapped(c, x + 1, y, s.mid);
            draw_wrapped(c, x, y - 1, s.mid);
            draw_wrapped(c, x, y + 1, s.mid);
            draw_wrapped(c, x, y, s.light);
        } else {
            draw_wrapped(c, x, y, i % 2 ? s.light : s.mid);
        }
    }
}

void pattern_waves(Canvas& c, const TextureSpec& s, int row)
{
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // A sine with amplitude 2 and a 16-pixel period. row * 4 shifts it by a quarter
            // period, so row 1 at x 0 samples position 4, where the sine is at its top and wave is
            // 2.
            double wave = 2.0 * std::sin(2.0 * std::numbers::pi * (x + row * 4) / 16.0);
            // band counts rows from the displaced crest. Where wave rounds to -2, band 0 falls at
            // y = wrap16(-2) = 14.
            int band = wrap16(y - static_cast<int>(std::lround(wave)));
            // Calm swells: one soft crest line every eight rows, a brighter
            // glint only where the wave peaks.
            uint32_t colour = s.base;
            if (band % 8 == 0)
                colour = wave < -1.5 && band == 0 ? s.light : s.mid;
            else if (band % 8 == 1)
                colour = dither_pick(x, y, 6, s.base, s.mid);
            put_px(c, x, y, colour);
        }
}

void pattern_checker(Canvas& c, const TextureSpec& s, int row)
{
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // row * 4 slides the 8 x 8 checkers diagonally. Lit squares get a mid line wherever sx
            // or sy is a multiple of 8, which is their top and left edge.
            int sx = wrap16(x + row * 4), sy = wrap16(y + row * 4);
            bool cell = ((sx / 8) + (sy / 8)) % 2 == 0;
            uint32_t colour = cell ? dither_pick(x, y, 4, s.base, s.mid) : s.base;
            if (cell && (sx % 8 == 0 || sy % 8 == 0))
                colour = s.mid;
            put_px(c, x, y, colour);
        }
    draw_wrapped(c, 4 + row * 4, 4 + row * 4, s.light);
}

void pattern_bricks(Canvas& c, const TextureSpec& s, int row)
{
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Courses are 4 pixels high and bricks 8 wide. Odd courses are offset by 4, and row
            // adds 2 more. Mortar is tested first, so it wins over the lit top line and left
            // column.
            int course = y / 4;
            int shift = (course % 2) * 4 + row * 2;
            bool mortar = y % 4 == 3 || wrap16(x + shift) % 8 == 7;
            bool lit = y % 4 == 0 || wrap16(x + shift) % 8 == 0;
            put_px(c, x, y, mortar ? s.base : lit ? s.light : dither_pick(x, y, 10, s.mid, s.base));
        }
}

void pattern_diagonal(Canvas& c, const TextureSpec& s, int row)
{
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Stripes repeat every 8 pixels along x + y, or along x - y on odd rows. Offset 0 is a
            // mid line and offset 1 a dithered fringe.
            int d = wrap16(x + (row % 2 ? -y : y) + row * 2) % 8;
            put_px(c, x, y, d == 0 ? s.mid : d == 1 ? dither_pick(x, y, 8, s.base, s.mid) : s.base);
        }
    draw_wrapped(c, 3 + row * 3, 5 + row * 5, s.light);
}

void pattern_bubbles(Canvas& c, const TextureSpec& s, int row)
{
    static const int bubbles[4][3][3] = {
        {{4, 4, 3}, {12, 10, 2}, {5, 13, 1}},
        {{10, 3, 2}, {3, 10, 3}, {13, 13, 1}},
        {{8, 8, 3}, {1, 2, 1}, {14, 4, 2}},
        {{2, 6, 2}, {11, 12, 3}, {12, 2, 1}},
    };
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            put_px(c, x, y, dither_pick(x, y, 3, s.base, s.mid));
    for (const auto& b : bubbles[row])
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                int d2 = wrapped_distance2(x, y, b[0], b[1]);
                int r = b[2];
                // Keeps a ring about one pixel thick: for r 3, d2 runs from 5 to 12. For r 1 the
                // lower bound is -1, so the small bubble is a filled disc.
                if (d2 <= r * r + r && d2 >= (r - 1) * (r - 1) + (r - 1) - 1)
                    put_px(c, x, y, s.mid);
            }
    for (const auto& b : bubbles[row])
        draw_wrapped(c, b[0] - b[2] / 2, b[1] - b[2] / 2, s.light);
}

void pattern_scales(Canvas& c, const TextureSpec& s, int row)
{
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            int sy = wrap16(y + row * 2);
            int sx = wrap16(x + (sy / 8 % 2) * 4);
            // Distance from the top middle of each 8 x 8 scale. The scale's top-left pixel gives
            // cx -4 and cy 0, so d2 is 16, on the mid rim.
            int cx = sx % 8 - 4, cy = sy % 8;
            int d2 = cx * cx + cy * cy;
            uint32_t colour = s.base;
            if (d2 >= 16 && d2 <= 22)
                colour = s.mid;
            else if (d2 >= 23 && d2 <= 28)
                colour = dither_pick(x, y, 8, s.base, s.mid);
            else if (d2 < 4)
                colour = dither_pick(x, y, 4, s.base, s.light);
            put_px(c, x, y, colour);
        }
}

void pattern_clouds(Canvas& c, const TextureSpec& s, int row)
{
    static const int puffs[4][4][3] = {
        {{3, 4, 4}, {9, 3, 3}, {12, 11, 4}, {5, 12, 2}},
        {{6, 6, 5}, {14, 2, 2}, {1, 13, 3}, {11, 12, 2}},
        {{10, 5, 4}, {2, 9, 3}, {7, 14, 3}, {14, 14, 2}},
        {{4, 2, 3}, {12, 7, 4}, {3, 11, 4}, {9, 12, 2}},
    };
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // best ends as the depth inside the nearest puff: the truncated distance minus the
            // radius. For example, d2 5 from a radius-4 puff gives 2 - 4 = -2, a solid mid pixel.
            // The start value 99 is above any result a 16-pixel cell can give.
            int best = 99;
            for (const auto& p : puffs[row]) {
                int d = static_cast<int>(std::sqrt(static_cast<double>(wrapped_distance2(x, y, p[0], p[1])))) - p[2];
                best = d < best ? d : best;
            }
            uint32_t colour = s.base;
            if (best <= -2)
                colour = s.mid;
            else if (best <= -1)
                colour = dither_pick(x, y, 10, s.base, s.mid);
            else if (best <= 0)
                colour = dither_pick(x, y, 4, s.base, s.mid);
            put_px(c, x, y, colour);
        }
    for (const auto& p : puffs[row])
        draw_wrapped(c, p[0] - 1, p[1] - p[2] + 2, s.light);
}

void pattern_grid(Canvas& c, const TextureSpec& s, int row)
{
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // row shifts a fixed line drawing by 4 across and 8 down. Light pixels mark two of its
            // corners.
            int sx = wrap16(x + row * 4), sy = wrap16(y + row * 8);
            uint32_t colour = dither_pick(x, y, 2, s.base, s.mid);
            if (sy == 4 || (sx == 11 && (sy < 4 || sy > 12)) || (sy == 12 && sx > 2 && sx < 12))
                colour = s.mid;
            if ((sx == 11 && sy == 4) || (sx == 3 && sy == 12))
                colour = s.light;
            put_px(c, x, y, colour);
        }
}

}  // namespace

Canvas make_texture(const ArtParams& params, int column, int row)
{
    TextureSpec s = spec_of(params, column);
    Canvas c = make_canvas(16, 16, s.base);
    if (s.pattern == "stars")
        pattern_stars(c, s, row);
    else if (s.pattern == "waves")
        pattern_waves(c, s, row);
    else if (s.pattern == "checker")
        pattern_checker(c, s, row);
    else if (s.pattern == "bricks")
        pattern_bricks(c, s, row);
    else if (s.pattern == "diagonal")
        pattern_diagonal(c, s, row);
    else if (s.pattern == "bubbles")
        pattern_bubbles(c, s, row);
    else if (s.pattern == "scales")
        pattern_scales(c, s, row);
    else if (s.pattern == "clouds")
        pattern_clouds(c, s, row);
    else if (s.pattern == "grid")
        pattern_grid(c, s, row);
    else {
        fprintf(stderr, "artgen: unknown texture pattern '%s'\n", s.pattern.c_str());
        exit(1);
    }
    return c;
}

Canvas make_texture_sheet(const ArtParams& params)
{
    // 512 pixels of cells plus 16 for the strip. Below the strip, rows 12..63 at x 512 keep the
    // fill colour the sheet was created with.
    Canvas sheet = make_canvas(528, 64, theme_colour(params, "scroller", "fill"));
    for (int col = 0; col < 32; col++)
        for (int row = 0; row < 4; row++)
            paste(sheet, make_texture(params, col, row), col * 16, row * 16);
    // The ribbon behind the title scroller: a rim above and below eight
    // calm rows that carry the text.
    uint32_t rim = theme_colour(params, "scroller", "rim");
    uint32_t edge = theme_colour(params, "scroller", "edge");
    uint32_t fill = theme_colour(params, "scroller", "fill");
    uint32_t fill_low = theme_colour(params, "scroller", "fill_low");
    for (int y = 0; y < 12; y++)
        for (int x = 512; x < 528; x++) {
            uint32_t colour = dither_pick(x, y, (y - 1) * 2, fill, fill_low);
            if (y == 0)
                colour = rim;
            else if (y == 1 || y == 10)
                colour = edge;
            else if (y == 11)
                colour = dither_pick(x, y, 8, rim, edge);
            put_px(sheet, x, y, colour);
        }
    return sheet;
}
