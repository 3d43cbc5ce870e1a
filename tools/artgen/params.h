// The art's parameters, read from assets/art: the palette, the colour
// themes of the picture sets, tile looks and textures, and the pixel font.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using Glyph = std::array<uint8_t, 7>;   // 5 bits per row, bit 4 = left

struct ArtParams {
    std::map<std::string, uint32_t> palette;
    std::map<std::string, std::map<std::string, uint32_t>> themes;
    std::map<std::string, std::map<std::string, std::string>> words;
    std::map<int, Glyph> glyphs;   // by character code
};

// Reads palette.txt, themes.txt and font5x7.txt from dir; on a fault prints
// the file and line and returns false.
bool load_params(const std::string& dir, ArtParams& params);
// True when the colour is exact in 5-6-5.
bool survives_565(uint32_t colour);
// Colour of `key` in section `theme`; stops the generator when it is absent.
uint32_t theme_colour(const ArtParams& params, const std::string& theme, const std::string& key);
// A free-form word of a theme section (pattern names and the like).
std::string theme_word(const ArtParams& params, const std::string& theme, const std::string& key);
// The glyph of a character; lower case folds to upper, unknown is blank.
Glyph glyph_of(const ArtParams& params, int ch);
