#include "video/text.h"

#include "video/pictures.h"

char text_buffer[256];
void (*text_observer)(SDL_Surface* dst, TextFont font, int x, int y, const char* text) = nullptr;

namespace {

constexpr int MEDIUM_LAST_Y = 224;
constexpr int SMALL_LAST_Y = 232;

// Big and medium sheets are one column of glyphs starting at the space.
// Codes are signed bytes, so anything outside 32..127 lands off the sheet
// and the blit draws nothing.
void draw_column_font(SDL_Surface* dst, int x, int y, const char* text, SDL_Surface* font, int cell)
{
    if (!text)
        return;
    for (int i = 0; text[i]; i++) {
        int code = (signed char)text[i];
        blit_region(dst, x + i * cell, y, cell, cell, font, 0, (code - 32) * cell, cell, cell);
    }
}

int small_glyph_index(int code)
{
    if (code >= '0' && code <= '9')
        return code - '0';
    if (code >= 'A' && code <= 'Z')
        return code - 'A' + 10;
    if (code >= 'a' && code <= 'z')
        return code - 'a' + 10;
    switch (code) {
    case '!': return 36;
    case ',': return 37;
    case '.': return 38;
    case '+': return 39;
    case '-': return 40;
    case '%': return 41;
    case ':':
    case '?': return 42;
    case '*': return 43;
    case '(': return 48;
    case ')': return 49;
    default: return code;
    }
}

} // namespace

void draw_text_big(SDL_Surface* dst, int x, int y, const char* text)
{
    if (text_observer)
        text_observer(dst, TEXT_BIG, x, y, text);
    draw_column_font(dst, x, y, text, font_big, 32);
}

void draw_text_medium(SDL_Surface* dst, int x, int y, const char* text)
{
    if (text_observer)
        text_observer(dst, TEXT_MEDIUM, x, y, text);
    if (y < 0 || y > MEDIUM_LAST_Y)
        return;
    draw_column_font(dst, x, y, text, font_medium, 16);
}

void draw_text_small(SDL_Surface* dst, int x, int y, const char* text)
{
    if (text_observer)
        text_observer(dst, TEXT_SMALL, x, y, text);
    if (!text || y < 0 || y > SMALL_LAST_Y)
        return;
    // Small-font texts end at '~'; the terminating zero also ends one that
    // lacks it rather than reading on past the string.
    for (int i = 0; text[i] && text[i] != '~'; i++, x += 8) {
        int code = (signed char)text[i];
        if (code == ' ')
            continue;
        blit_region(dst, x, y, 8, 8, font_small, small_glyph_index(code) * 8, 0, 8, 8);
    }
}
