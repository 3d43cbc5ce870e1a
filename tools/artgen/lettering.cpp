/*
 * Turns 5 x 7 bitmap glyphs into shaded, outlined pictures and lays them out as font sheets or as
 * lettering on other canvases. Inside render_glyph each glyph goes through these steps in order:
 * mask, smooth doublings, column widening, a two-colour dithered fill with light and dark edges,
 * outline, then shadow. draw_lettering and the sheet builders only place render_glyph's output.
 * The style colours come from the [font] theme through theme_colour, which ends the program when a
 * colour is missing.
 */
#include "lettering.h"

static Canvas glyph_mask(const ArtParams& params, int ch)
{
    Canvas m = make_canvas(5, 7, KEY);
    Glyph g = glyph_of(params, ch);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 5; x++)
            if (g[y] & (0x10 >> x))
                put_px(m, x, y, 0xFFFFFF);
    return m;
}

static Canvas widen_columns(const Canvas& src, int unit, int extra)
{
    // Repeats one pixel column inside each font column so every stroke
    // widens by the same amount.
    if (extra <= 0)
        return src;
    int cols = src.w / unit;
    Canvas c = make_canvas(cols * (unit + extra), src.h, KEY);
    for (int y = 0; y < src.h; y++) {
        int out = 0;
        for (int col = 0; col < cols; col++)
            for (int i = 0; i < unit; i++) {
                // Only the middle pixel of each scaled column is repeated. With doublings 2 the
                // unit is 4, so i = 2 is drawn twice and a 20-pixel row becomes 25, which matches
                // glyph_ink_width.
                int reps = i == unit / 2 ? extra + 1 : 1;
                for (int r = 0; r < reps; r++)
                    put_px(c, out++, y, get_px(src, col * unit + i, y));
            }
    }
    return c;
}

int glyph_ink_width(const TextStyle& style)
{
    return 5 * ((1 << style.doublings) + style.widen);
}

int glyph_ink_height(const TextStyle& style)
{
    return 7 << style.doublings;
}

Canvas render_glyph(const ArtParams& params, int ch, const TextStyle& style)
{
    Canvas ink = glyph_mask(params, ch);
    for (int i = 0; i < style.doublings; i++)
        ink = scale_smooth2(ink);
    ink = widen_columns(ink, 1 << style.doublings, style.widen);

    // There are three extra pixels: one on the left and top for the outline, and two on the right
    // and bottom for the outline plus the shadow.
    Canvas c = make_canvas(ink.w + 3, ink.h + 3, KEY);
    int h = ink.h;
    for (int y = 0; y < ink.h; y++)
        for (int x = 0; x < ink.w; x++) {
            if (get_px(ink, x, y) == KEY)
                continue;
            // Upper half in `top`, lower in `bottom`, a dithered band between.
            int level = (y * 16 * 3 / h) - 16;   // -16 .. 32
            level = level < 0 ? 0 : level > 16 ? 16 : level;
            uint32_t colour = dither_pick(x, y, level, style.top, style.bottom);
            bool open_up = get_px(ink, x, y - 1) == KEY;
            bool open_left = get_px(ink, x - 1, y) == KEY;
            bool open_down = get_px(ink, x, y + 1) == KEY;
            // Light wins over dark. Left edges are lit only from doublings 2 on, and dark bottom
            // edges need at least one doubling, so a plain 5 x 7 glyph never gets a dark edge.
            if (style.light != KEY && (open_up || (open_left && style.doublings > 1)))
                colour = style.light;
            else if (style.dark != KEY && open_down && style.doublings > 0)
                colour = style.dark;
            put_px(c, x + 1, y + 1, colour);
        }
    if (style.outline != KEY)
        add_outline(c, style.outline, true);
    if (style.shadow != KEY) {
        // The test reads the copy so the shadow stays one pixel wide: a KEY pixel gets the shadow
        // when its upper-left neighbour holds ink or outline.
        Canvas before = c;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
                if (get_px(before, x, y) == KEY && get_px(before, x - 1, y - 1) != KEY)
                    put_px(c, x, y, style.shadow);
    }
    return c;
}

int draw_lettering(Canvas& dst, const ArtParams& params, int x, int y, const std::string& text,
                   const TextStyle& style, int advance)
{
    int cx = x;
    for (char ch : text) {
        // render_glyph puts the ink at (1, 1), so the offset of -1 lands each glyph's ink at (cx,
        // y).
        stamp(dst, render_glyph(params, static_cast<unsigned char>(ch), style), cx - 1, y - 1);
        cx += advance;
    }
    // The result is the number of characters times advance, and 0 for empty text.
    return cx - x;
}

TextStyle small_style(const ArtParams& params)
{
    TextStyle s;
    s.top = theme_colour(params, "font", "small_top");
    s.bottom = theme_colour(params, "font", "small_bottom");
    s.outline = theme_colour(params, "font", "outline");
    return s;
}

TextStyle medium_style(const ArtParams& params)
{
    TextStyle s;
    s.doublings = 1;
    s.top = theme_colour(params, "font", "medium_top");
    s.bottom = theme_colour(params, "font", "medium_bottom");
    s.light = theme_colour(params, "font", "medium_light");
    s.dark = theme_colour(params, "font", "medium_dark");
    s.outline = theme_colour(params, "font", "outline");
    s.shadow = theme_colour(params, "font", "shadow");
    return s;
}

int small_font_char(int index)
{
    // Index mapping: 0-9 are digits, 10-35 capitals, and 36-43 the extra marks in order (38 is
    // '.', 40 is '-'). Indexes 47-49 are '/', '(' and ')'. Indexes 44-46 and anything past 49 are
    // empty.
    if (index < 10)
        return '0' + index;
    if (index < 36)
        return 'A' + index - 10;
    static const char extra[] = "!,.+-%:*";
    if (index < 44)
        return extra[index - 36];
    if (index == 47)
        return '/';   // '/' has no entry of its own and lands on its code
    if (index == 48)
        return '(';
    if (index == 49)
        return ')';
    return 0;
}

Canvas make_font_small(const ArtParams& params)
{
    Canvas sheet = make_canvas(50 * 8, 8, KEY);
    TextStyle style = small_style(params);
    for (int i = 0; i < 50; i++) {
        int ch = small_font_char(i);
        if (ch)
            stamp(sheet, crop(render_glyph(params, ch, style), 0, 1, 8, 8), i * 8, 0);
    }
    return sheet;
}

// In the medium font a '.' is only ever a cursor mark, and the password
// screen puts its verdict line two pixels below the mark's cell; at the
// bottom of its cell the dot's outline would run into the verdict's capitals.
// Lifted by two rows of the 5 x 7 grid it sits at mid-height, a bullet
// beside a menu item, with a clear row above the verdict.
constexpr int MEDIUM_DOT_LIFT = 6;

Canvas make_font_medium(const ArtParams& params)
{
    // Holds one 16-pixel cell for each character from 32 to 126, in a single column. '~' is
    // skipped, so its cell stays KEY.
    Canvas sheet = make_canvas(16, 95 * 16, KEY);
    TextStyle style = medium_style(params);
    for (int ch = 32; ch < 127; ch++) {
        if (ch == '~')
            continue;
        int lift = ch == '.' ? MEDIUM_DOT_LIFT : 0;
        // A lift moves the crop window down, so the glyph lands that many pixels higher in its
        // cell. The whole glyph is shifted one pixel to the right.
        stamp(sheet, crop(render_glyph(params, ch, style), 0, lift, 15, 16), 1, (ch - 32) * 16);
    }
    return sheet;
}

Canvas make_font_big(const ArtParams& params)
{
    Canvas sheet = make_canvas(32, 95 * 32, KEY);
    TextStyle style;
    style.doublings = 2;
    style.widen = 1;
    style.top = theme_colour(params, "font", "big_top");
    style.bottom = theme_colour(params, "font", "big_bottom");
    style.light = theme_colour(params, "font", "big_light");
    style.dark = theme_colour(params, "font", "big_dark");
    style.outline = theme_colour(params, "font", "outline");
    style.shadow = theme_colour(params, "font", "shadow");
    for (int ch = 32; ch < 127; ch++)
        if (ch != '~')
            stamp(sheet, render_glyph(params, ch, style), 1, (ch - 32) * 32 + 1);
    return sheet;
}

int extruded_width(const std::string& text, const TextStyle& style, int advance, int depth)
{
    int n = static_cast<int>(text.size());
    // The last glyph counts at its full ink width instead of the advance, plus 2 for the outline
    // and `depth` for the extrusion. Three letters at advance 26 and depth 4 give 2 * 26 + 25 + 2
    // + 4 = 83.
    return n == 0 ? 0 : (n - 1) * advance + glyph_ink_width(style) + 2 + depth;
}

void draw_extruded_lettering(Canvas& dst, const ArtParams& params, int x, int y, const std::string& text,
                             const TextStyle& style, int advance, int depth, uint32_t side)
{
    TextStyle face = style;
    // The face is drawn without a shadow, so only its ink and outline are extruded.
    face.shadow = KEY;
    Canvas layer = make_canvas(extruded_width(text, style, advance, depth) + 4,
                               glyph_ink_height(style) + depth + 6, KEY);
    draw_lettering(layer, params, 2, 2, text, face, advance);
    Canvas solid = make_canvas(layer.w, layer.h, KEY);
    // Copies are drawn from the deepest outwards, so nearer copies overwrite farther ones. Only
    // the deepest copy uses the outline colour, which closes the back of the extrusion.
    for (int d = depth; d >= 1; d--)
        for (int j = 0; j < layer.h; j++)
            for (int i = 0; i < layer.w; i++)
                if (get_px(layer, i, j) != KEY)
                    put_px(solid, i + d, j + d, d == depth ? style.outline : side);
    add_outline(solid, style.outline, true);
    stamp(solid, layer, 0, 0);
    // The layer put the ink at (2, 2), so the offset of -2 lands it at (x, y), just as
    // draw_lettering would.
    stamp(dst, solid, x - 2, y - 2);
}
