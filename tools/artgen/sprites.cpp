/*
 * Parses a text file of sprites into named canvases held in a file-level map, then builds small
 * fixed pictures from them or from theme colours. load_sprites must succeed before sprite,
 * make_hero or make_icon are called, because those only look names up and end the process when one
 * is absent. The format has three kinds of line: legend lines binding one letter to a palette
 * colour (with '.' preset to the key colour), "sprite NAME W H" lines starting a canvas, and rows
 * of exactly W letters. A sprite is stored only when its H-th row arrives. The remaining makers
 * draw from the overlay, scoreboard, sage and studio theme sections.
 */
#include "sprites.h"

#include "lettering.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {
std::map<std::string, Canvas> sprites;
}

// A trailing carriage return is stripped so files with CRLF line endings parse the same. A legend
// entry applies to the rows after it and may be rebound later. A row before any sprite line,
// beyond the sprite's height or of the wrong length fails the load, as does any letter without a
// legend. A sprite whose rows stop short is never stored, and a repeated name replaces the earlier
// sprite.
bool load_sprites(const std::string& path, const ArtParams& params)
{
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "artgen: cannot read %s\n", path.c_str());
        return false;
    }
    std::map<char, uint32_t> legend = {{'.', KEY}};
    std::string text, name;
    int line_no = 0, row = 0;
    Canvas current;
    while (std::getline(in, text)) {
        line_no++;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (text.empty() || text[0] == '#')
            continue;
        std::istringstream words(text);
        std::string word;
        words >> word;
        if (word == "legend") {
            std::string letter, colour;
            words >> letter >> colour;
            auto found = params.palette.find(colour);
            if (letter.size() != 1 || found == params.palette.end()) {
                fprintf(stderr, "%s:%d: expected legend LETTER PALETTE-COLOUR\n", path.c_str(), line_no);
                return false;
            }
            legend[letter[0]] = found->second;
        } else if (word == "sprite") {
            int w = 0, h = 0;
            words >> name >> w >> h;
            current = make_canvas(w, h, KEY);
            row = 0;
        } else {
            if (name.empty() || row >= current.h || static_cast<int>(text.size()) != current.w) {
                fprintf(stderr, "%s:%d: row does not fit sprite '%s'\n", path.c_str(), line_no, name.c_str());
                return false;
            }
            for (int x = 0; x < current.w; x++) {
                auto found = legend.find(text[x]);
                if (found == legend.end()) {
                    fprintf(stderr, "%s:%d: letter '%c' has no legend\n", path.c_str(), line_no, text[x]);
                    return false;
                }
                put_px(current, x, row, found->second);
            }
            if (++row == current.h)
                sprites[name] = current;
        }
    }
    return true;
}

// The process exits with status 1 when the name is absent.
Canvas sprite(const std::string& name)
{
    auto found = sprites.find(name);
    if (found == sprites.end()) {
        fprintf(stderr, "artgen: sprites.txt has no sprite '%s'\n", name.c_str());
        exit(1);
    }
    return found->second;
}

// The four facings are placed left to right as down, up, left and right, 16 pixels apart. Callers
// crop facing * 16 to pick one.
Canvas make_hero()
{
    Canvas sheet = make_canvas(64, 16, KEY);
    const char* facings[4] = {"hero_down", "hero_up", "hero_left", "hero_right"};
    for (int i = 0; i < 4; i++)
        paste(sheet, sprite(facings[i]), i * 16, 0);
    return sheet;
}

// The icon is hero_down at twice its size, smoothed.
Canvas make_icon()
{
    return scale_smooth2(sprite("hero_down"));
}

Canvas make_trans(const ArtParams& params)
{
    // Every other pixel dark: the field stays visible but steps back.
    Canvas c = make_canvas(16, 16, KEY);
    uint32_t shade = theme_colour(params, "overlay", "shade");
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            if ((x + y) % 2 == 0)
                put_px(c, x, y, shade);
    return c;
}

// The two ink fills are offset by one pixel each way, which leaves the four corner pixels in the
// key colour and gives a rounded outline. The rim is lit on the top and left and darkened on the
// bottom and right.
Canvas make_scoreboard(const ArtParams& params)
{
    uint32_t rim_light = theme_colour(params, "scoreboard", "rim_light");
    uint32_t rim = theme_colour(params, "scoreboard", "rim");
    uint32_t rim_dark = theme_colour(params, "scoreboard", "rim_dark");
    uint32_t well = theme_colour(params, "scoreboard", "well");
    uint32_t well_low = theme_colour(params, "scoreboard", "well_low");
    uint32_t ink = theme_colour(params, "scoreboard", "ink");
    Canvas c = make_canvas(104, 24, KEY);
    fill_rect(c, 1, 0, 102, 24, ink);
    fill_rect(c, 0, 1, 104, 22, ink);
    fill_rect(c, 1, 1, 102, 22, rim);
    hline(c, 2, 101, 1, rim_light);
    vline(c, 1, 2, 21, rim_light);
    hline(c, 2, 102, 22, rim_dark);
    vline(c, 102, 2, 21, rim_dark);
    // The sunken well the letters sit in: shadowed at its top left.
    fill_rect(c, 4, 3, 96, 18, ink);
    // The dither level (y - 4) / 2 darkens the well from 0 at row 4 to 7 at row 19. The ink line
    // on top and the light edges on the bottom and right then make the well read as sunken.
    for (int y = 4; y < 20; y++)
        for (int x = 5; x < 99; x++)
            put_px(c, x, y, dither_pick(x, y, (y - 4) / 2, well, well_low));
    hline(c, 5, 98, 4, ink);
    hline(c, 5, 99, 20, rim_light);
    vline(c, 99, 4, 20, rim_light);
    return c;
}

// Draws back to front on a 64x72 canvas from the sage section. Body shading only recolours pixels
// still equal to body, so it must run before the highlight, belly, tufts and eyes. The level (x -
// 20) / 3 + (y - 40) / 3 is clamped to 0 to 16; at (44, 55) it is 8 + 5 = 13. Belly marks fall on
// every fourth row, 6 pixels apart, shifted 2 pixels per row group. The beak narrows from 6 pixels
// wide on row 40 to 2 on row 45. The outline comes last so that it surrounds every part.
Canvas make_sage(const ArtParams& params)
{
    auto col = [&](const char* key) { return theme_colour(params, "sage", key); };
    uint32_t ink = col("ink"), body = col("body"), body_low = col("body_low"), body_light = col("body_light");
    uint32_t belly = col("belly"), belly_low = col("belly_low"), eye_ring = col("eye_ring");
    uint32_t eye = col("eye"), beak = col("beak"), leaf = col("leaf"), leaf_dark = col("leaf_dark");
    uint32_t branch = col("branch"), branch_dark = col("branch_dark"), white = col("white");

    Canvas c = make_canvas(64, 72, KEY);
    // Branch he perches on.
    fill_rect(c, 2, 62, 60, 5, branch);
    hline(c, 2, 61, 62, col("branch_light"));
    hline(c, 2, 61, 66, branch_dark);
    // Body with a dithered shade towards the lower right.
    fill_ellipse(c, 32, 42, 20, 21, body);
    for (int y = 20; y < 64; y++)
        for (int x = 10; x < 54; x++)
            if (get_px(c, x, y) == body) {
                int level = (x - 20) / 3 + (y - 40) / 3;
                put_px(c, x, y, dither_pick(x, y, level < 0 ? 0 : level > 16 ? 16 : level, body, body_low));
            }
    fill_ellipse(c, 26, 30, 6, 4, body_light);
    // Belly with feather marks.
    fill_ellipse(c, 32, 48, 12, 12, belly);
    for (int y = 38; y < 60; y++)
        for (int x = 20; x < 45; x++)
            if (get_px(c, x, y) == belly && ((x + (y / 4) * 2) % 6 == 0) && y % 4 == 0)
                put_px(c, x, y, belly_low);
    // Ear tufts rising from the brow.
    fill_triangle(c, 18, 30, 29, 24, 15, 13, body);
    fill_triangle(c, 46, 30, 35, 24, 49, 13, body_low);
    // Eyes: big rings, dark pupils, one light spot each from the top left.
    for (int side = 0; side < 2; side++) {
        int ex = side ? 41 : 23;
        fill_disc(c, ex, 34, 8, eye_ring);
        fill_disc(c, ex, 34, 6, white);
        fill_disc(c, ex + 1, 35, 3, eye);
        fill_rect(c, ex - 1, 33, 2, 2, white);
    }
    // Beak.
    for (int i = 0; i < 6; i++)
        hline(c, 32 - (5 - i) / 2 - 1, 32 + (5 - i) / 2, 40 + i, beak);
    put_px(c, 31, 40, col("beak_light"));
    // The sprout on his head: our studio's sign.
    vline(c, 32, 8, 22, leaf_dark);
    fill_ellipse(c, 27, 8, 4, 2, leaf);
    fill_ellipse(c, 37, 6, 4, 2, leaf);
    hline(c, 25, 28, 7, col("leaf_light"));
    hline(c, 35, 38, 5, col("leaf_light"));
    // Feet over the branch.
    for (int side = 0; side < 2; side++) {
        int fx = side ? 38 : 22;
        fill_rect(c, fx, 60, 6, 3, beak);
        put_px(c, fx + 1, 62, col("beak_light"));
    }
    add_outline(c, ink, true);
    return c;
}

Canvas make_studio_lettering(const ArtParams& params)
{
    TextStyle style;
    style.doublings = 1;
    style.widen = 1;
    style.top = theme_colour(params, "studio", "top");
    style.bottom = theme_colour(params, "studio", "bottom");
    style.light = theme_colour(params, "studio", "light");
    style.dark = theme_colour(params, "studio", "dark");
    style.outline = theme_colour(params, "studio", "outline");
    style.shadow = theme_colour(params, "studio", "shadow");
    const std::string name = "QUABBLE SOFT";
    // The advance is the glyph ink width plus a 4-pixel gap. Over twelve characters an advance of
    // 13 gives 156, which rounds up to 160; 160 lands at x 80, reached from 360 after (360 - 80) /
    // 4 = 70 steps. used drops the trailing gap, so the lettering is centred by its ink inside the
    // padded width.
    int advance = glyph_ink_width(style) + 4;
    // The intro slides the lettering in 4 pixels a frame from x 360 and starts
    // its tune only when it lands exactly on (320 - width) >> 1, so the width
    // is kept a multiple of 8.
    int width = static_cast<int>(name.size()) * advance;
    width = (width + 7) / 8 * 8;
    Canvas c = make_canvas(width, glyph_ink_height(style) + 4, KEY);
    int used = static_cast<int>(name.size()) * advance - 4;
    draw_lettering(c, params, (width - used) / 2 + 1, 1, name, style, advance);
    return c;
}
