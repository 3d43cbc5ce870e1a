/*
 * Builds the five pictures of one picture set. theme_of reads every colour of the set's themes
 * section once into a Theme, and make_screen_set hands that Theme to one maker per picture. Each
 * maker paints back to front on a fresh canvas: sky bands, seeded stars, a glow, floating islands
 * built from tile-sheet cells, the big extruded word and the hero, then the bevelled frame bar and
 * the calm panel below. The helpers only write pixels, so later calls overdraw earlier ones, and
 * the call order inside a maker decides what is in front. Star positions come from a fixed linear
 * congruential generator seeded per set and picture, so a rebuild repeats every picture exactly.
 */
#include "screens.h"

#include "lettering.h"

#include <cstdlib>

namespace {

// Every colour the pictures need, gathered up front. The four sky stops bound three blended bands.
struct Theme {
    uint32_t sky[4];
    uint32_t star, star_dim;
    uint32_t panel, panel_low, panel_line;
    uint32_t frame_light, frame, frame_low, frame_dark;
    uint32_t ink;
    uint32_t logo_light, logo_face, logo_face_low, logo_dark, logo_shadow;
    uint32_t word_light, word_face, word_face_low, word_dark;
    uint32_t rock, rock_low, rock_dark;
    uint32_t glow;
};

// The section is "screen" plus the set number, so set 1 reads [screen1], and the sky stops come
// from keys sky0 to sky3. Because every key is looked up here, a missing colour stops the
// generator before anything is drawn.
Theme theme_of(const ArtParams& p, int set)
{
    std::string s = "screen" + std::to_string(set);
    auto c = [&](const char* key) { return theme_colour(p, s, key); };
    Theme t;
    for (int i = 0; i < 4; i++)
        t.sky[i] = c(("sky" + std::to_string(i)).c_str());
    t.star = c("star");
    t.star_dim = c("star_dim");
    t.panel = c("panel");
    t.panel_low = c("panel_low");
    t.panel_line = c("panel_line");
    t.frame_light = c("frame_light");
    t.frame = c("frame");
    t.frame_low = c("frame_low");
    t.frame_dark = c("frame_dark");
    t.ink = c("ink");
    t.logo_light = c("logo_light");
    t.logo_face = c("logo_face");
    t.logo_face_low = c("logo_face_low");
    t.logo_dark = c("logo_dark");
    t.logo_shadow = c("logo_shadow");
    t.word_light = c("word_light");
    t.word_face = c("word_face");
    t.word_face_low = c("word_face_low");
    t.word_dark = c("word_dark");
    t.rock = c("rock");
    t.rock_low = c("rock_low");
    t.rock_dark = c("rock_dark");
    t.glow = c("glow");
    return t;
}

// Sky from sky[0] at y0 to sky[3] at y1, in dithered bands.
void sky(Canvas& c, const Theme& t, int y0, int y1)
{
    for (int y = y0; y < y1; y++) {
        // pos runs from 0 to 47 over the span. seg = pos / 16 picks the pair of neighbouring stops
        // and level = pos % 16 the mix between them. Example for y0 = 0, y1 = 88, y = 50: pos =
        // 2400 / 88 = 27, so seg is 1 and level is 11, a dither of sky[1] towards sky[2]. When y1
        // equals y0 the loop never runs, so there is no division by zero.
        int pos = (y - y0) * 48 / (y1 - y0);
        int seg = pos / 16, level = pos % 16;
        for (int x = 0; x < c.w; x++)
            put_px(c, x, y, seg >= 3 ? t.sky[3] : dither_pick(x, y, level, t.sky[seg], t.sky[seg + 1]));
    }
}

// A small fixed generator so the scenes are the same on every build.
struct Lcg {
    uint32_t state;
};

// The answer comes from bits 16 and up of the state, because the low bits of a
// power-of-two-modulus generator repeat with short periods. range must be positive, since it is
// the modulus.
int lcg_next(Lcg& rng, int range)
{
    rng.state = rng.state * 1103515245u + 12345u;
    return static_cast<int>((rng.state >> 16) % static_cast<uint32_t>(range));
}

// Each star draws three numbers in this order: x across the canvas, y in [y0, y1) and a kind from
// 0 to 7. Kind 0 (one in eight) gives a dim cross with a bright centre, kinds 1 to 3 a dim dot,
// and kinds 4 to 7 a bright dot. Each maker seeds with a base plus a multiple of the set, for
// example 17 + 2 * 101 = 219 for the title of set 2.
void stars(Canvas& c, const Theme& t, int y0, int y1, int count, uint32_t seed)
{
    Lcg rng{seed};
    for (int i = 0; i < count; i++) {
        int x = lcg_next(rng, c.w), y = y0 + lcg_next(rng, y1 - y0);
        int kind = lcg_next(rng, 8);
        if (kind == 0) {
            put_px(c, x - 1, y, t.star_dim);
            put_px(c, x + 1, y, t.star_dim);
            put_px(c, x, y - 1, t.star_dim);
            put_px(c, x, y + 1, t.star_dim);
            put_px(c, x, y, t.star);
        } else {
            put_px(c, x, y, kind < 4 ? t.star_dim : t.star);
        }
    }
}

// A floating island: a row of tiles taken from the tile sheet (cells given
// as column numbers of row 0 and 1), with a rocky underside tapering off.
void island(Canvas& c, const Theme& t, const Canvas& tiles, int x, int y, const std::vector<int>& cells,
            int scale)
{
    // Three tiles at scale 1 give width 48 and depth 48 / 3 + 4 = 20 rock rows. Each row's inset
    // grows linearly towards width / 2, so the underside narrows to a point; row 10 is inset 10 *
    // 48 / 2 / 20 = 12 on each side. The (j * 7) % 3 and (j * 5) % 3 terms move the left and right
    // ends by 0 to 2 pixels per row, giving a ragged edge. shade adds a left-to-right ramp and a
    // downward ramp, clamped to 16 for dither_pick, and the bottom third is replaced by an even
    // rock_low/rock_dark mix.
    int n = static_cast<int>(cells.size());
    int size = 16 * scale, width = n * size;
    int depth = width / 3 + 4;
    for (int j = 0; j < depth; j++) {
        int inset = j * width / 2 / depth;
        int wobble = (j * 7) % 3;
        for (int i = x + inset + wobble; i < x + width - inset - (j * 5) % 3; i++) {
            int shade = (i - x) * 16 / width + j * 8 / depth;
            uint32_t colour = dither_pick(i, y + size + j, shade > 16 ? 16 : shade, t.rock, t.rock_low);
            if (j > depth * 2 / 3)
                colour = dither_pick(i, y + size + j, 8, t.rock_low, t.rock_dark);
            put_px(c, i, y + size + j, colour);
        }
    }
    for (int k = 0; k < n; k++) {
        int cell = cells[k];
        // The sheet is read nine tiles wide: cell 13 is column 4, row 1, cropped from (64, 16).
        // The tiles sit in the size-high row above the rock, so they cover no rock pixels.
        Canvas tile = crop(tiles, (cell % 9) * 16, (cell / 9) * 16, 16, 16);
        if (scale > 1)
            tile = scale_nearest(tile, scale);
        paste(c, tile, x + k * size, y);
    }
    // Outline the underside against the sky.
    Canvas under = make_canvas(width + 2, depth + 2, KEY);
    for (int j = 0; j < depth; j++)
        for (int i = 0; i < width; i++) {
            uint32_t p = get_px(c, x + i, y + size + j);
            bool rock = p == t.rock || p == t.rock_low || p == t.rock_dark;
            if (rock)
                put_px(under, i + 1, j + 1, p);
        }
    add_outline(under, t.ink, false);
    for (int j = 0; j < under.h; j++)
        for (int i = 0; i < under.w; i++)
            if (get_px(under, i, j) == t.ink && j > 1)
                put_px(c, x + i - 1, y + size + j - 1, t.ink);
}

// Horizontal bevelled bar, 8 pixels high.
void frame_bar(Canvas& c, const Theme& t, int x0, int x1, int y)
{
    // The top and bottom rows are ink, and the rows between run light, body, body, low, low, dark
    // to form a bevel; x1 is inclusive. On the four middle rows, every 32 pixels from x0 + 16 a
    // dark column is followed by a light column. With x0 = 0 the dark columns are at 16, 48, and
    // so on, and the light ones at 17, 49.
    const uint32_t rows[8] = {t.ink, t.frame_light, t.frame, t.frame, t.frame_low, t.frame_low, t.frame_dark, t.ink};
    for (int j = 0; j < 8; j++)
        for (int x = x0; x <= x1; x++) {
            uint32_t colour = rows[j];
            if (j >= 2 && j <= 5 && (x - x0) % 32 == 16)
                colour = t.frame_dark;   // rivet seams along the bar
            if (j >= 2 && j <= 5 && (x - x0) % 32 == 17)
                colour = t.frame_light;
            put_px(c, x, y + j, colour);
        }
}

// The calm area under the scenes where menus and text are drawn: nearly
// flat, darker at the sides, with a thin frame line on its outer edge.
void calm_panel(Canvas& c, const Theme& t, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            // edge is the distance to the nearer side. Within 24 pixels of a side the dither level
            // rises to (24 - 0) / 3 = 8 at the outermost column, and edge 23 gives 0. Elsewhere,
            // level 1 is used only where (x / 4 + y / 4) % 8 is 0, which leaves a faint sparse
            // texture of 4x4 cells. The panel gets no top line, and its side lines start two rows
            // down.
            int edge = std::min(x - x0, x1 - x);
            int level = edge < 24 ? (24 - edge) / 3 : 0;
            uint32_t colour = dither_pick(x, y, level > 0 ? level : (((x / 4 + y / 4) % 8 == 0) ? 1 : 0), t.panel,
                                          t.panel_low);
            put_px(c, x, y, colour);
        }
    // The frame hugs the outermost pixels: the game writes menu words from
    // x = 2, and a line further in would run through their first letters.
    vline(c, x0, y0 + 2, y1, t.panel_line);
    vline(c, x1, y0 + 2, y1, t.panel_line);
    hline(c, x0, x1, y1, t.panel_line);
}

// A small dark box with a bevel, for text drawn at fixed places.
void text_box(Canvas& c, const Theme& t, int x, int y, int w, int h)
{
    // The box is filled with ink first, then its interior is replaced by a level-4 dither, which
    // leaves a one-pixel ink rim. Light lines on the top and left and dark lines on the bottom and
    // right make it stand out.
    fill_rect(c, x, y, w, h, t.ink);
    for (int j = y + 1; j < y + h - 1; j++)
        for (int i = x + 1; i < x + w - 1; i++)
            put_px(c, i, j, dither_pick(i, j, 4, t.panel, t.panel_low));
    hline(c, x + 1, x + w - 2, y + 1, t.frame_light);
    vline(c, x + 1, y + 1, y + h - 2, t.frame_light);
    hline(c, x + 2, x + w - 2, y + h - 2, t.frame_dark);
    vline(c, x + w - 2, y + 2, y + h - 2, t.frame_dark);
}

// Solid letters of the pixel font, `doublings` smooth steps up, with a
// bevel and an extrusion: the words of the full-screen pictures.
void centred_word(Canvas& c, const ArtParams& p, const Theme& t, const std::string& text, int y, int doublings,
                  int widen, bool logo)
{
    TextStyle s;
    s.doublings = doublings;
    s.widen = widen;
    s.top = logo ? t.logo_light : t.word_light;
    s.bottom = logo ? t.logo_face_low : t.word_face_low;
    s.light = logo ? t.logo_light : t.word_light;
    s.dark = logo ? t.logo_dark : t.word_dark;
    s.outline = t.ink;
    // The advance is the glyph ink width plus a gap of 2^doublings pixels plus widen. The
    // extrusion depth is 1 + 2^(doublings+1) / 4: doublings 2 gives 1 + 8 / 4 = 3, and doublings 3
    // gives 1 + 16 / 4 = 5.
    int advance = glyph_ink_width(s) + (1 << doublings) + widen;
    int depth = 1 + (2 << doublings) / 4;
    uint32_t side = logo ? t.logo_dark : t.word_dark;
    // body differs from s only in its top colour, which is the face colour. Its extruded width is
    // measured first so that the word can be centred at (c.w - w) / 2 on whatever canvas is
    // passed.
    TextStyle body = s;
    body.top = logo ? t.logo_face : t.word_face;
    int w = extruded_width(text, body, advance, depth);
    draw_extruded_lettering(c, p, (c.w - w) / 2, y, text, body, advance, depth, side);
}

// A soft glow behind a word so it lifts off the scene.
void glow(Canvas& c, const Theme& t, int cx, int cy, int rx, int ry)
{
    for (int y = cy - ry; y <= cy + ry; y++)
        for (int x = cx - rx; x <= cx + rx; x++) {
            // d is the squared elliptical distance, below 1 inside the ellipse. The dither level
            // (1 - d) * 7 thins the glow from level 7 at the centre to 0 at the rim. rx and ry
            // must not be zero.
            double dx = static_cast<double>(x - cx) / rx, dy = static_cast<double>(y - cy) / ry;
            double d = dx * dx + dy * dy;
            if (d < 1.0 && dither_on(x, y, static_cast<int>((1.0 - d) * 7)))
                put_px(c, x, y, t.glow);
        }
}

// facing selects a 16-pixel column of the hero sheet, and make_hero puts hero_down in column 0.
// Each doubling doubles the size with smoothing, so 2 doublings give 64 pixels.
Canvas hero_big(const Canvas& hero, int facing, int doublings)
{
    Canvas h = crop(hero, facing * 16, 0, 16, 16);
    for (int i = 0; i < doublings; i++)
        h = scale_smooth2(h);
    return h;
}

// The sky ends at row 88, where the frame bar covers rows 88 to 95, and the calm panel starts at
// 96. The hero is stamped one tile right of and one tile above the left island's corner at (6,
// 56), so it stands on that island's second tile. The word is drawn after the islands so it sits
// in front of them.
Canvas make_title(const ArtParams& p, const Theme& t, const Canvas& tiles, const Canvas& hero, int set)
{
    Canvas c = make_canvas(320, 240, t.panel);
    sky(c, t, 0, 88);
    stars(c, t, 0, 60, 70, 17u + set * 101u);
    glow(c, t, 160, 44, 150, 40);
    island(c, t, tiles, 6, 56, {2, 0, 1}, 1);
    island(c, t, tiles, 270, 40, {1, 2, 9}, 1);
    island(c, t, tiles, 296, 6, {13}, 1);
    island(c, t, tiles, 14, 14, {0}, 1);
    centred_word(c, p, t, "VORP", 10, 3, 1, true);
    stamp(c, crop(hero, 0, 0, 16, 16), 6 + 16, 56 - 16);
    frame_bar(c, t, 0, 319, 88);
    calm_panel(c, t, 0, 96, 319, 239);
    return c;
}

// The sky covers the whole height, and the lower strip overdraws it afterwards: an ink band from
// row 200, the panel over rows 201 to 238, a light line over the panel's top row and ink on row
// 239. The 64-pixel hero is stamped at y = 152 - 64 + 4, so its bottom lies 4 pixels below the big
// island's top.
Canvas make_letsgo(const ArtParams& p, const Theme& t, const Canvas& tiles, const Canvas& hero, int set)
{
    Canvas c = make_canvas(320, 240, t.panel);
    sky(c, t, 0, 240);
    stars(c, t, 0, 120, 60, 29u + set * 77u);
    glow(c, t, 160, 62, 150, 30);
    centred_word(c, p, t, "LET'S GO!", 44, 2, 1, false);
    island(c, t, tiles, 112, 152, {0, 1, 2}, 2);
    island(c, t, tiles, 20, 120, {9}, 1);
    island(c, t, tiles, 276, 100, {13, 3}, 1);
    stamp(c, hero_big(hero, 0, 2), 144, 152 - 64 + 4);
    text_box(c, t, 0, 0, 92, 34);
    fill_rect(c, 0, 200, 320, 32, t.ink);
    calm_panel(c, t, 0, 201, 319, 238);
    hline(c, 0, 319, 201, t.frame_light);
    hline(c, 0, 319, 239, t.ink);
    return c;
}

// Each falls entry is {x, y, tile column, scale}, and the pieces are cropped from tile row 3 (y =
// 48) of the sheet. The 32-pixel hero at y = 92 ends at 124, the top of the scale-2 island beneath
// it.
Canvas make_gameover(const ArtParams& p, const Theme& t, const Canvas& tiles, const Canvas& hero, int set)
{
    Canvas c = make_canvas(320, 240, t.panel);
    sky(c, t, 0, 184);
    stars(c, t, 0, 150, 90, 41u + set * 53u);
    glow(c, t, 160, 64, 160, 30);
    centred_word(c, p, t, "GAME OVER", 46, 2, 1, false);
    // The last floor giving way under the hero, pieces falling into the depth.
    island(c, t, tiles, 144, 124, {0}, 2);
    const int falls[][4] = {{106, 136, 1, 2}, {184, 140, 2, 2}};
    for (const auto& f : falls)
        stamp(c, scale_nearest(crop(tiles, f[2] * 16, 48, 16, 16), f[3]), f[0], f[1]);
    stamp(c, hero_big(hero, 0, 1), 144, 92);
    frame_bar(c, t, 0, 319, 176);
    calm_panel(c, t, 0, 184, 319, 239);
    return c;
}

// The veil is a checkerboard of sky[0] over rows 37 to 195. It is laid before the glow, word,
// island and hero, so those stay unveiled, and the rows above it are left clear. The hero's 16
// rows end at 132, the island's top, and the two Z letters step up and to the right from beside
// its head.
Canvas make_paused(const ArtParams& p, const Theme& t, const Canvas& tiles, const Canvas& hero, int set)
{
    Canvas c = make_canvas(320, 240, t.panel);
    sky(c, t, 0, 196);
    stars(c, t, 0, 190, 80, 53u + set * 31u);
    // The whole scene sits behind a veil: the game is holding its breath.
    for (int y = 0; y < 196; y++)
        for (int x = 0; x < 320; x++)
            if ((x + y) % 2 == 0 && y > 36)
                put_px(c, x, y, t.sky[0]);
    glow(c, t, 160, 82, 140, 34);
    centred_word(c, p, t, "PAUSED", 62, 2, 2, false);
    island(c, t, tiles, 136, 132, {2, 2}, 1);
    Canvas rest = crop(hero, 0, 0, 16, 16);
    stamp(c, rest, 144, 116);
    TextStyle z = small_style(p);
    draw_lettering(c, p, 162, 106, "Z", z, 8);
    draw_lettering(c, p, 170, 98, "Z", z, 8);
    text_box(c, t, 0, 0, 92, 34);
    frame_bar(c, t, 0, 319, 188);
    calm_panel(c, t, 0, 196, 319, 239);
    return c;
}

// Builds a 320x48 strip whose left 128 pixels are a bevelled name plate. The name is drawn into
// its own key-coloured canvas the size of the plate, so centred_word centres it over the plate
// rather than over the full width, and it is then stamped at the plate's corner. On the right, a
// 192x32 well is split at row 15 by a panel line into a lighter upper half (level 2) and a darker
// lower half (level 5). The 96x16 area at x 128 is left as the key colour.
Canvas make_top(const ArtParams& p, const Theme& t)
{
    Canvas c = make_canvas(320, 48, t.panel);
    // Left: the game's name on a plate.
    calm_panel(c, t, 0, 0, 127, 47);
    frame_rect(c, 0, 0, 128, 48, t.ink);
    hline(c, 1, 126, 1, t.frame_light);
    vline(c, 1, 1, 46, t.frame_light);
    hline(c, 1, 126, 46, t.frame_dark);
    vline(c, 126, 1, 46, t.frame_dark);
    Canvas name = make_canvas(128, 48, KEY);
    centred_word(name, p, t, "VORP", 9, 2, 0, true);
    stamp(c, name, 0, 0);
    // Right: the HUD well for level, time and the lives.
    fill_rect(c, 128, 0, 192, 32, t.ink);
    for (int y = 1; y < 31; y++)
        for (int x = 129; x < 319; x++)
            put_px(c, x, y, dither_pick(x, y, y < 15 ? 2 : 5, t.panel, t.panel_low));
    hline(c, 128, 319, 0, t.frame_light);
    hline(c, 129, 318, 15, t.panel_line);
    hline(c, 129, 318, 31, t.frame_light);
    // The window on the scrolling strip, and the score plate beside it.
    fill_rect(c, 128, 32, 96, 16, KEY);
    fill_rect(c, 224, 32, 96, 16, t.ink);
    for (int y = 33; y < 47; y++)
        for (int x = 225; x < 319; x++)
            put_px(c, x, y, dither_pick(x, y, 3, t.panel, t.panel_low));
    hline(c, 225, 318, 47, t.frame_dark);
    return c;
}

}  // namespace

// theme_of runs first, so a missing colour stops the generator before any picture exists. Each
// maker draws on its own canvas, so their order does not change the results.
ScreenSet make_screen_set(const ArtParams& params, int set, const Canvas& tiles, const Canvas& hero)
{
    Theme t = theme_of(params, set);
    ScreenSet s;
    s.title = make_title(params, t, tiles, hero, set);
    s.letsgo = make_letsgo(params, t, tiles, hero, set);
    s.gameover = make_gameover(params, t, tiles, hero, set);
    s.paused = make_paused(params, t, tiles, hero, set);
    s.top = make_top(params, t);
    return s;
}
