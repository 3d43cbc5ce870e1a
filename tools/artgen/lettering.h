// Text drawn from the game's 5 x 7 pixel font: the three font sheets and the
// lettering baked into pictures share these shapes, so they read as one
// family.
#pragma once
#include "canvas.h"
#include "params.h"

struct TextStyle {
    int doublings = 0;     // smooth 2x steps: 0 = 5 x 7, 1 = 10 x 14, 2 = 20 x 28
    int widen = 0;         // extra pixels per font column after scaling
    uint32_t top = 0;      // fill colour of the upper half
    uint32_t bottom = 0;   // fill colour of the lower half (dithered between)
    uint32_t light = KEY;  // top and left edges, lit from the top left
    uint32_t dark = KEY;   // bottom edges
    uint32_t outline = KEY;
    uint32_t shadow = KEY; // one more pixel to the bottom right of the outline
};

// The glyph of `ch` drawn alone on a KEY canvas with its outline and shadow;
// the ink starts at (1, 1) (outline at 0).
Canvas render_glyph(const ArtParams& params, int ch, const TextStyle& style);
// Width in pixels of the ink of one glyph in this style.
int glyph_ink_width(const TextStyle& style);
int glyph_ink_height(const TextStyle& style);
// Draws a string with `advance` pixels per character; returns the width.
int draw_lettering(Canvas& dst, const ArtParams& params, int x, int y, const std::string& text,
                   const TextStyle& style, int advance);

Canvas make_font_small(const ArtParams& params);
Canvas make_font_medium(const ArtParams& params);
Canvas make_font_big(const ArtParams& params);
TextStyle medium_style(const ArtParams& params);
TextStyle small_style(const ArtParams& params);
// The character drawn at a small-font index, or 0 for an empty cell.
int small_font_char(int index);

// Big lettering with a 3D extrusion `depth` pixels deep towards the bottom
// right (the light comes from the top left): `side` colours the extrusion.
void draw_extruded_lettering(Canvas& dst, const ArtParams& params, int x, int y, const std::string& text,
                             const TextStyle& style, int advance, int depth, uint32_t side);
int extruded_width(const std::string& text, const TextStyle& style, int advance, int depth);
