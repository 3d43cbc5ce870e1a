#include "tiles.h"

#include <cstdlib>

namespace {

struct Ramp {
    uint32_t light, mid, low, dark;
};

struct Look {
    Ramp single, dbl, solid, rail, arrow, magic;
    uint32_t ink, glint, crack, arrow_ink, spark;
    std::string surface;   // bricks, facets or plates
};

Ramp ramp_of(const ArtParams& p, const std::string& look, const std::string& name)
{
    return {theme_colour(p, look, name + "_light"), theme_colour(p, look, name + "_mid"),
            theme_colour(p, look, name + "_low"), theme_colour(p, look, name + "_dark")};
}

Look look_of(const ArtParams& p, const std::string& look)
{
    Look l;
    l.single = ramp_of(p, look, "single");
    l.dbl = ramp_of(p, look, "double");
    l.solid = ramp_of(p, look, "solid");
    l.rail = ramp_of(p, look, "rail");
    l.arrow = ramp_of(p, look, "arrow");
    l.magic = ramp_of(p, look, "magic");
    l.ink = theme_colour(p, look, "ink");
    l.glint = theme_colour(p, look, "glint");
    l.crack = theme_colour(p, look, "crack");
    l.arrow_ink = theme_colour(p, look, "arrow_ink");
    l.spark = theme_colour(p, look, "spark");
    l.surface = theme_word(p, look, "surface");
    return l;
}

// A 16 x 16 block lit from the top left: light top and left edge, `bevel`
// pixels of shade on the bottom and right, one ink seam on the far sides.
Canvas plate(const Ramp& r, uint32_t ink, int bevel)
{
    Canvas c = make_canvas(16, 16, r.mid);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            uint32_t colour = dither_pick(x, y, y / 2, r.mid, r.low);
            if (x == 15 || y == 15)
                colour = ink;
            else if (x >= 15 - bevel || y >= 15 - bevel)
                colour = r.dark;
            else if (x == 0 || y == 0)
                colour = r.light;
            put_px(c, x, y, colour);
        }
    return c;
}

// Texture on the face of the plain tiles: it tells the three sheets apart.
void add_surface(Canvas& c, const Look& l, const Ramp& r, int from, int to)
{
    if (l.surface == "bricks") {
        for (int y = from; y <= to; y++)
            for (int x = from; x <= to; x++) {
                int row = (y - from) / 4;
                bool seam = (y - from) % 4 == 3 || ((x + row * 4) % 8 == 7);
                if (seam && y < to)
                    put_px(c, x, y, r.low);
            }
    } else if (l.surface == "facets") {
        for (int i = from; i <= to; i++) {
            put_px(c, i, from + to - i, r.low);
            if (i + 1 <= to)
                put_px(c, i + 1, from + to - i, r.light);
        }
    } else {
        for (int y = from; y <= to; y++)
            for (int x = from; x <= to; x++)
                if ((x - from) % 6 == 5 || (y - from) % 6 == 5)
                    put_px(c, x, y, r.low);
    }
}

Canvas single_tile(const Look& l)
{
    Canvas c = plate(l.single, l.ink, 0);
    add_surface(c, l, l.single, 2, 13);
    // Hairline fissures: this tile gives way once it is left.
    static const int crack[][2] = {{3, 2}, {4, 3}, {4, 4}, {5, 5}, {6, 5}, {7, 6}, {7, 7}, {6, 8},
                                   {9, 9}, {10, 9}, {11, 10}, {11, 11}, {12, 12}, {8, 8}};
    for (const auto& p : crack)
        put_px(c, p[0], p[1], l.crack);
    put_px(c, 5, 9, l.crack);
    put_px(c, 4, 10, l.crack);
    return c;
}

// The sturdy tile: a raised top layer on a dark base, ringed in ink on all
// four sides so it stands out from the background of any level and never
// passes for a hole or for the flat, fissured plain tile.
Canvas double_tile(const Look& l, int glint_frame)
{
    Canvas c = make_canvas(16, 16, l.ink);
    for (int y = 1; y < 15; y++)
        for (int x = 1; x < 15; x++)
            put_px(c, x, y, dither_pick(x, y, 10, l.dbl.low, l.dbl.dark));
    hline(c, 1, 14, 1, l.dbl.mid);
    vline(c, 1, 1, 14, l.dbl.mid);
    // The top layer, casting an ink shadow to the lower right.
    hline(c, 4, 13, 13, l.ink);
    vline(c, 13, 4, 13, l.ink);
    fill_rect(c, 3, 3, 10, 10, l.dbl.mid);
    hline(c, 3, 12, 3, l.dbl.light);
    vline(c, 3, 3, 12, l.dbl.light);
    hline(c, 4, 12, 12, l.dbl.low);
    vline(c, 12, 4, 12, l.dbl.low);
    add_surface(c, l, l.dbl, 4, 11);
    put_px(c, 4, 4, l.glint);
    for (int y = 1; y < 15; y++)
        for (int x = 1; x < 15; x++) {
            // A diagonal glint crossing the tile, one position per frame.
            if (glint_frame < 0)
                continue;
            int d = x + y - 3 - glint_frame * 7;
            if (d == 0 || d == 1)
                put_px(c, x, y, l.glint);
            else if (d == 2 || d == -1)
                put_px(c, x, y, dither_pick(x, y, 8, get_px(c, x, y), l.glint));
        }
    return c;
}

Canvas solid_tile(const Look& l)
{
    Canvas c = plate(l.solid, l.ink, 2);
    add_surface(c, l, l.solid, 3, 11);
    // Bolts in the corners: this one never breaks.
    const int bolts[4][2] = {{3, 3}, {10, 3}, {3, 10}, {10, 10}};
    for (const auto& b : bolts) {
        fill_rect(c, b[0], b[1], 2, 2, l.solid.dark);
        put_px(c, b[0], b[1], l.solid.light);
        put_px(c, b[0] + 1, b[1] + 1, l.ink);
    }
    return c;
}

// A rail tile; `vertical` chooses the axis it allows.
Canvas rail_tile(const Look& l, bool vertical)
{
    Canvas c = plate(l.rail, l.ink, 1);
    auto at = [&](int along, int across, uint32_t colour) {
        if (vertical)
            put_px(c, across, along, colour);
        else
            put_px(c, along, across, colour);
    };
    for (int along = 1; along <= 13; along++) {
        // Two grooves along the allowed axis, with a lit lip on one side.
        at(along, 4, l.ink);
        at(along, 5, l.rail.light);
        at(along, 10, l.ink);
        at(along, 11, l.rail.light);
        for (int across = 6; across <= 9; across++)
            at(along, across, dither_pick(along, across, 6, l.rail.mid, l.rail.low));
    }
    // Chevrons at both ends of the groove pair.
    for (int i = 0; i < 3; i++) {
        at(2 + i, 7 - i, l.arrow_ink);
        at(2 + i, 8 + i, l.arrow_ink);
        at(12 - i, 7 - i, l.arrow_ink);
        at(12 - i, 8 + i, l.arrow_ink);
    }
    at(2, 7, l.glint);
    at(2, 8, l.glint);
    return c;
}

// Arrow pointing up in a 16 x 16 cell, then turned; dir 0 up 1 down 2 left 3 right.
Canvas arrow_tile(const Look& l, int dir)
{
    Canvas c = plate(l.solid, l.ink, 1);
    fill_rect(c, 2, 2, 11, 11, l.solid.low);
    Canvas a = make_canvas(16, 16, KEY);
    for (int y = 2; y <= 7; y++)
        hline(a, 7 - (y - 2), 8 + (y - 2), y, l.arrow.mid);
    fill_rect(a, 5, 8, 6, 5, l.arrow.mid);
    // Light on the upper left faces of the arrow, shade on the right.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            if (get_px(a, x, y) == KEY)
                continue;
            if (get_px(a, x - 1, y) == KEY || get_px(a, x, y - 1) == KEY)
                put_px(a, x, y, l.arrow.light);
            else if (get_px(a, x + 1, y) == KEY || get_px(a, x, y + 1) == KEY)
                put_px(a, x, y, l.arrow.dark);
        }
    add_outline(a, l.arrow_ink, false);
    Canvas turned = make_canvas(16, 16, KEY);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            int sx = x, sy = y;
            if (dir == 1) { sx = x; sy = 15 - y; }
            if (dir == 2) { sx = y; sy = x; }
            if (dir == 3) { sx = y; sy = 15 - x; }
            put_px(turned, x, y, get_px(a, sx, sy));
        }
    // Turning moved the light; relight so it always comes from the top left.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            uint32_t p = get_px(turned, x, y);
            if (p != l.arrow.light && p != l.arrow.dark)
                continue;
            bool up = get_px(turned, x, y - 1) == KEY || get_px(turned, x, y - 1) == l.arrow_ink;
            bool left = get_px(turned, x - 1, y) == KEY || get_px(turned, x - 1, y) == l.arrow_ink;
            put_px(turned, x, y, up || left ? l.arrow.light : l.arrow.dark);
        }
    stamp(c, turned, 0, 0);
    return c;
}

// The teleport: a swirl of light in a dark well; `frame` turns it.
Canvas teleport_tile(const Look& l, int frame)
{
    Canvas c = plate(l.magic, l.ink, 1);
    fill_ellipse(c, 7, 7, 6, 6, l.magic.dark);
    fill_ellipse(c, 7, 7, 4, 4, l.magic.low);
    fill_ellipse(c, 7, 7, 2, 2, l.magic.mid);
    put_px(c, 7, 7, l.spark);
    // Four sparks orbit the rim, 22.5 degrees further each frame.
    static const int ring[16][2] = {{7, 2}, {9, 2}, {11, 3}, {12, 5}, {12, 7}, {12, 9}, {11, 11}, {9, 12},
                                    {7, 12}, {5, 12}, {3, 11}, {2, 9}, {2, 7}, {2, 5}, {3, 3}, {5, 2}};
    for (int k = 0; k < 4; k++) {
        int i = (k * 4 + frame) % 16, j = (i + 15) % 16;
        put_px(c, ring[i][0], ring[i][1], l.spark);
        put_px(c, ring[j][0], ring[j][1], l.magic.light);
    }
    // Corner runes so the tile reads as magic even when still.
    put_px(c, 1, 1, l.magic.light);
    put_px(c, 13, 1, l.magic.light);
    put_px(c, 1, 13, l.magic.light);
    put_px(c, 13, 13, l.magic.light);
    return c;
}

// One shard of the sturdy tile's top layer: a lit square in ink.
void shard(Canvas& c, int x, int y, int size, const Ramp& r, uint32_t ink)
{
    if (size <= 0)
        return;
    fill_rect(c, x - 1, y - 1, size + 2, size + 2, ink);
    fill_rect(c, x, y, size, size, r.mid);
    if (size > 1) {
        hline(c, x, x + size - 1, y, r.light);
        vline(c, x, y, y + size - 1, r.light);
    }
}

// Crack lines from the middle out to `reach` pixels, thinned by `level` of 16.
void crack_star(Canvas& c, const Look& l, int reach, int level)
{
    static const int rays[6][2] = {{2, -1}, {1, 2}, {-2, 1}, {-1, -2}, {2, 1}, {-1, 2}};
    for (const auto& d : rays)
        for (int i = 0; i <= reach; i++) {
            int x = 7 + d[0] * i / 2, y = 7 + d[1] * i / 2;
            if (dither_on(x, y, level))
                put_px(c, x, y, i < 2 ? l.glint : l.crack);
        }
}

// Nine frames over the spot where a tile gives way. Frames 0-7 play over a
// sturdy tile that has just lost its top layer: the layer cracks, bursts
// into four shards that tumble down and shrink into the depth, and the dust
// settles on the plain tile left behind. The fall shows the same frames
// where the hero stood, then stays on frame 8: the hero himself, shrunk
// by the depth he has fallen, in a last puff of dust.
Canvas break_frame(const Look& l, const Canvas& hero, int f)
{
    Canvas c = make_canvas(16, 16, KEY);
    if (f == 8) {
        Canvas small = make_canvas(11, 11, KEY);
        for (int y = 0; y < 11; y++)
            for (int x = 0; x < 11; x++)
                put_px(small, x, y, get_px(hero, x * 16 / 11, y * 16 / 11));
        stamp(c, small, 3, 4);
        // A ring of dust around him and the last specks of the tile.
        static const int puff[][2] = {{1, 6}, {2, 12}, {4, 15}, {14, 6}, {13, 12}, {11, 15}, {0, 9}, {15, 10},
                                      {3, 2}, {12, 2}, {7, 1}};
        for (const auto& p : puff)
            put_px(c, p[0], p[1], l.spark);
        put_px(c, 1, 14, l.dbl.mid);
        put_px(c, 14, 14, l.dbl.mid);
        return c;
    }
    // The quarters of the top layer burst apart, then shrink towards the
    // middle as they drop away from the eye into the depth.
    static const int size[8] = {5, 5, 4, 4, 3, 2, 2, 1};
    static const int dirs[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& d : dirs) {
        int apart = f < 2 ? f : 2;
        int cx = 8 + d[0] * (3 + apart), cy = 8 + d[1] * (3 + apart);
        if (f > 2) {
            cx += (8 - cx) * (f - 2) / 6;
            cy += (10 - cy) * (f - 2) / 6;
        }
        shard(c, cx - size[f] / 2, cy - size[f] / 2, size[f], l.dbl, l.ink);
    }
    if (f < 3)
        crack_star(c, l, 4 + f * 4, 16);
    // Dust rising where the layer broke off, thinning out as it settles.
    if (f >= 2) {
        int level = 12 - (f - 2) * 2;
        for (int y = 9; y < 15; y++)
            for (int x = 2 + (y - 9) / 2; x < 14 - (y - 9) / 2; x++)
                if ((x + y * 3) % 5 == 0 && dither_on(x, y, level) && get_px(c, x, y) == KEY)
                    put_px(c, x, y, l.spark);
    }
    return c;
}

// Four frames of a plain tile giving way: it splits into quarters that
// fall away into the depth, shrinking towards the middle of the hole.
Canvas crumble_frame(const Look& l, int f)
{
    Canvas whole = single_tile(l);
    Canvas c = make_canvas(16, 16, KEY);
    static const int size[4] = {7, 6, 4, 2};
    for (int q = 0; q < 4; q++) {
        int qx = (q & 1) * 8, qy = (q >> 1) * 8;
        int s = size[f];
        int cx = qx + 4 + (4 - qx) * f / 4;
        int cy = qy + 4 + (6 - qy) * f / 4 + f;
        int ox = cx - s / 2, oy = cy - s / 2;
        for (int y = 0; y < s; y++)
            for (int x = 0; x < s; x++) {
                uint32_t p = get_px(whole, qx + x * 7 / s, qy + y * 7 / s);
                if (x == s - 1 || y == s - 1)
                    p = f > 1 ? l.ink : l.single.dark;
                put_px(c, ox + x, oy + y, p);
            }
    }
    return c;
}

}  // namespace

Canvas make_tile_sheet(const ArtParams& params, const std::string& look_name, const Canvas& hero)
{
    Look l = look_of(params, look_name);
    Canvas sheet = make_canvas(144, 64, KEY);
    paste(sheet, single_tile(l), 0, 0);
    paste(sheet, double_tile(l, -1), 16, 0);
    paste(sheet, solid_tile(l), 32, 0);
    paste(sheet, rail_tile(l, true), 48, 0);
    paste(sheet, rail_tile(l, false), 64, 0);
    for (int f = 0; f < 4; f++)
        paste(sheet, double_tile(l, f), 80 + 16 * f, 0);
    for (int d = 0; d < 4; d++)
        paste(sheet, arrow_tile(l, d), 16 * d, 16);
    paste(sheet, teleport_tile(l, 0), 64, 16);
    for (int f = 0; f < 4; f++)
        paste(sheet, teleport_tile(l, f), 80 + 16 * f, 16);
    for (int f = 0; f < 9; f++)
        paste(sheet, break_frame(l, hero, f), 16 * f, 32);
    for (int f = 0; f < 4; f++)
        paste(sheet, crumble_frame(l, f), 16 * f, 48);
    return sheet;
}
