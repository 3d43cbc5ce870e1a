/*
 * Loads the art parameters from three text files in the asset directory. palette.txt names
 * colours, themes.txt groups keys into sections and resolves values that name a palette colour,
 * and font5x7.txt gives each glyph as seven rows of five columns. The palette must load first,
 * because load_themes looks values up in it. The lookup helpers print a message and end the
 * program when a key is missing, so callers never get a fallback colour or word.
 */
#include "params.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

bool survives_565(uint32_t colour)
{
    uint32_t r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
    // A colour is exact in 5-6-5 when the low bits dropped by 5-bit red and blue and 6-bit green
    // are all zero. So 248 passes for red, while 250 fails because 250 % 8 = 2.
    return r % 8 == 0 && g % 4 == 0 && b % 8 == 0;
}

static std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

static bool load_palette(const std::string& path, ArtParams& params)
{
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "artgen: cannot read %s\n", path.c_str());
        return false;
    }
    std::string text;
    int line_no = 0;
    while (std::getline(in, text)) {
        line_no++;
        text = trim(text);
        if (text.empty() || text[0] == '#')
            continue;
        std::istringstream fields(text);
        std::string name;
        int r = -1, g = -1, b = -1;
        fields >> name >> r >> g >> b;
        if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) {
            fprintf(stderr, "%s:%d: expected NAME R G B\n", path.c_str(), line_no);
            return false;
        }
        uint32_t colour = static_cast<uint32_t>(r << 16 | g << 8 | b);
        if (!survives_565(colour)) {
            fprintf(stderr, "%s:%d: %s is not exact in 5-6-5\n", path.c_str(), line_no, name.c_str());
            return false;
        }
        // A repeated name overwrites the earlier one, so the last colour given wins.
        params.palette[name] = colour;
    }
    return true;
}

static bool load_themes(const std::string& path, ArtParams& params)
{
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "artgen: cannot read %s\n", path.c_str());
        return false;
    }
    std::string text, section;
    int line_no = 0;
    while (std::getline(in, text)) {
        line_no++;
        text = trim(text);
        if (text.empty() || text[0] == '#')
            continue;
        // A bracketed line starts a section, and keys that come before the first section are
        // rejected.
        if (text.front() == '[' && text.back() == ']') {
            section = text.substr(1, text.size() - 2);
            continue;
        }
        size_t eq = text.find('=');
        if (eq == std::string::npos || section.empty()) {
            fprintf(stderr, "%s:%d: expected key = value inside a [section]\n", path.c_str(), line_no);
            return false;
        }
        std::string key = trim(text.substr(0, eq)), value = trim(text.substr(eq + 1));
        // Every value is kept as a word, but only values that are also palette names become
        // colours. So theme_colour fails on a key whose value names no palette entry.
        params.words[section][key] = value;
        auto found = params.palette.find(value);
        if (found != params.palette.end())
            params.themes[section][key] = found->second;
    }
    return true;
}

static bool load_font(const std::string& path, ArtParams& params)
{
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "artgen: cannot read %s\n", path.c_str());
        return false;
    }
    std::string text;
    int line_no = 0, ch = -1, row = 0;
    Glyph glyph{};
    while (std::getline(in, text)) {
        line_no++;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        // Glyph rows are made of '#' and '.', so only "# " opens a comment.
        if (text.empty() || text.rfind("# ", 0) == 0 || text == "#")
            continue;
        // A glyph line is exactly "glyph " plus one character. It starts a new glyph and resets
        // the row count.
        if (text.rfind("glyph ", 0) == 0 && text.size() == 7) {
            ch = static_cast<unsigned char>(text[6]);
            row = 0;
            glyph = {};
            continue;
        }
        if (ch < 0 || row >= 7 || text.size() != 5) {
            fprintf(stderr, "%s:%d: expected five columns of '#' and '.' after a glyph line\n",
                    path.c_str(), line_no);
            return false;
        }
        uint8_t bits = 0;
        for (int i = 0; i < 5; i++)
            if (text[i] == '#')
                bits |= static_cast<uint8_t>(0x10 >> i);
        glyph[row++] = bits;
        // A glyph is stored only once its seventh row is read. A glyph cut short by the next glyph
        // line or by the end of the file is dropped, and a later definition of the same character
        // replaces an earlier one.
        if (row == 7)
            params.glyphs[ch] = glyph;
    }
    return true;
}

bool load_params(const std::string& dir, ArtParams& params)
{
    // The order matters, because themes resolve against the palette loaded just before; the first
    // file that fails stops the rest.
    return load_palette(dir + "/palette.txt", params) && load_themes(dir + "/themes.txt", params) &&
           load_font(dir + "/font5x7.txt", params);
}

uint32_t theme_colour(const ArtParams& params, const std::string& theme, const std::string& key)
{
    auto section = params.themes.find(theme);
    if (section != params.themes.end()) {
        auto found = section->second.find(key);
        if (found != section->second.end())
            return found->second;
    }
    fprintf(stderr, "artgen: themes.txt lacks a palette colour for [%s] %s\n", theme.c_str(), key.c_str());
    // A missing colour ends the program with status 1 instead of returning a value.
    exit(1);
}

std::string theme_word(const ArtParams& params, const std::string& theme, const std::string& key)
{
    auto section = params.words.find(theme);
    if (section != params.words.end()) {
        auto found = section->second.find(key);
        if (found != section->second.end())
            return found->second;
    }
    fprintf(stderr, "artgen: themes.txt lacks [%s] %s\n", theme.c_str(), key.c_str());
    exit(1);
}

Glyph glyph_of(const ArtParams& params, int ch)
{
    // Lowercase letters share the capitals' glyphs. A character with no glyph gets an empty one
    // and draws as blank.
    if (ch >= 'a' && ch <= 'z')
        ch = ch - 'a' + 'A';
    auto found = params.glyphs.find(ch);
    return found == params.glyphs.end() ? Glyph{} : found->second;
}
