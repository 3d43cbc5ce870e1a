#include "video/pictures.h"
#include "video/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

constexpr Uint16 MAGENTA = 0xF81F;
constexpr Uint16 BACKGROUND = 0x0000;
constexpr int GUARD = 16;   // pixels of every row past the screen's right edge

SDL_Surface* make_565(int w, int h)
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
}

Uint16 pixel(SDL_Surface* s, int x, int y)
{
    return ((Uint16*)((Uint8*)s->pixels + y * s->pitch))[x];
}

void put(SDL_Surface* s, int x, int y, Uint16 v)
{
    ((Uint16*)((Uint8*)s->pixels + y * s->pitch))[x] = v;
}

// The colour that marks glyph cell `index` of a test sheet.
Uint16 glyph_colour(int index)
{
    return (Uint16)(0x0100 + index);
}

// A sheet of `count` cells, each filled with its own colour except a magenta
// top-left pixel, so every glyph is recognisable and the key is visible.
SDL_Surface* make_sheet(int cell, int count, bool row)
{
    SDL_Surface* s = row ? make_565(cell * count, cell) : make_565(cell, cell * count);
    for (int i = 0; i < count; i++)
        for (int y = 0; y < cell; y++)
            for (int x = 0; x < cell; x++) {
                int px = row ? i * cell + x : x, py = row ? y : i * cell + y;
                put(s, px, py, x == 0 && y == 0 ? MAGENTA : glyph_colour(i));
            }
    SDL_SetColorKey(s, SDL_SRCCOLORKEY, MAGENTA);
    return s;
}

class Text : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = {font_small, font_medium, font_big};
        font_small = make_sheet(8, 50, true);
        font_medium = make_sheet(16, 94, false);   // ends before '~'
        font_big = make_sheet(32, 95, false);      // includes the '~' cell
        // The screen is a 320 x 240 view into wider rows, so writes past
        // its right edge would show in the guard columns.
        memory.assign((size_t)(320 + GUARD) * 240, 0x7777);
        dst = SDL_CreateRGBSurfaceFrom(memory.data(), 320, 240, 16, (320 + GUARD) * 2, 0xF800, 0x07E0, 0x001F, 0);
        SDL_FillRect(dst, nullptr, BACKGROUND);
    }
    void TearDown() override
    {
        SDL_FreeSurface(dst);
        SDL_FreeSurface(font_small);
        SDL_FreeSurface(font_medium);
        SDL_FreeSurface(font_big);
        font_small = saved[0];
        font_medium = saved[1];
        font_big = saved[2];
    }

    // The glyph index drawn in the cell at (x, y), -1 for background.
    int cell_at(int x, int y)
    {
        Uint16 v = pixel(dst, x + 1, y + 1);
        if (v == BACKGROUND)
            return -1;
        return v - 0x0100;
    }
    bool untouched(int x, int y, int w, int h)
    {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                if (pixel(dst, i, j) != BACKGROUND)
                    return false;
        return true;
    }
    bool guard_intact()
    {
        for (int y = 0; y < 240; y++)
            for (int x = 320; x < 320 + GUARD; x++)
                if (memory[(size_t)y * (320 + GUARD) + x] != 0x7777)
                    return false;
        return true;
    }

    std::vector<SDL_Surface*> saved;
    std::vector<Uint16> memory;
    SDL_Surface* dst = nullptr;
};

TEST_F(Text, SmallFontMapsCharactersThroughItsIndexTable)
{
    struct Case {
        char c;
        int index;
    };
    const Case cases[] = {
        {'0', 0}, {'9', 9}, {'A', 10}, {'Z', 35}, {'a', 10}, {'q', 26}, {'z', 35}, {'!', 36},
        {',', 37}, {'.', 38}, {'+', 39}, {'-', 40}, {'%', 41}, {':', 42}, {'?', 42}, {'*', 43},
        {'(', 48}, {')', 49}, {'#', 35} /* other characters index by their code */,
    };
    for (const Case& c : cases) {
        SDL_FillRect(dst, nullptr, BACKGROUND);
        char text[3] = {c.c, '~', 0};
        draw_text_small(dst, 40, 20, text);
        EXPECT_EQ(cell_at(40, 20), c.index) << "character " << c.c;
        EXPECT_EQ(pixel(dst, 40, 20), BACKGROUND) << "keyed pixel copied for " << c.c;
    }
}

TEST_F(Text, SmallFontStopsAtTheFirstTildeAndAdvancesOverSpaces)
{
    draw_text_small(dst, 8, 8, "A B~CD");
    EXPECT_EQ(cell_at(8, 8), 10);
    EXPECT_EQ(cell_at(16, 8), -1);
    EXPECT_EQ(cell_at(24, 8), 11);
    EXPECT_TRUE(untouched(32, 0, 288, 240));

    // A leading '~' draws nothing; a text without one ends at its zero.
    draw_text_small(dst, 8, 100, "~A");
    draw_text_small(dst, 8, 120, "");
    EXPECT_TRUE(untouched(0, 100, 320, 40));
    draw_text_small(dst, 8, 200, "12");
    EXPECT_EQ(cell_at(8, 200), 1);
    EXPECT_EQ(cell_at(16, 200), 2);
    EXPECT_TRUE(untouched(24, 200, 296, 8));
}

TEST_F(Text, LinesBelowTheirFontsLimitAreSkippedWhole)
{
    struct Case {
        void (*draw)(SDL_Surface*, int, int, const char*);
        int y;
        bool drawn;
    };
    const Case cases[] = {
        {draw_text_small, 232, true}, {draw_text_small, 233, false}, {draw_text_small, -1, false},
        {draw_text_medium, 224, true}, {draw_text_medium, 225, false}, {draw_text_medium, -1, false},
        {draw_text_big, 220, true}, {draw_text_big, -8, true},
    };
    for (const Case& c : cases) {
        SDL_FillRect(dst, nullptr, BACKGROUND);
        c.draw(dst, 0, c.y, "0~");
        EXPECT_EQ(!untouched(0, 0, 320, 240), c.drawn) << "y " << c.y;
    }
    // The medium line at 224 ends on the screen's last row.
    SDL_FillRect(dst, nullptr, BACKGROUND);
    draw_text_medium(dst, 0, 224, "0");
    EXPECT_EQ(pixel(dst, 5, 239), glyph_colour('0' - 32));
    // The big line at 220 is clipped at the bottom.
    SDL_FillRect(dst, nullptr, BACKGROUND);
    draw_text_big(dst, 0, 220, "0");
    EXPECT_EQ(pixel(dst, 5, 239), glyph_colour('0' - 32));
    EXPECT_TRUE(guard_intact());
}

TEST_F(Text, ColumnFontsTakeGlyphsFromTheCharacterCode)
{
    snprintf(text_buffer, sizeof text_buffer, "%05d~", 420);
    draw_text_medium(dst, 16, 32, text_buffer);
    const char* digits = "00420";
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(cell_at(16 + 16 * i, 32), digits[i] - 32);
    // '~' lies past the end of this medium sheet: a blank cell.
    EXPECT_TRUE(untouched(96, 32, 16, 16));

    draw_text_big(dst, 0, 100, "A~");
    EXPECT_EQ(cell_at(0, 100), 'A' - 32);
    EXPECT_EQ(cell_at(32, 100), '~' - 32);

    // Empty and missing strings, and codes below the space (signed bytes),
    // draw nothing.
    SDL_FillRect(dst, nullptr, BACKGROUND);
    draw_text_big(dst, 0, 0, "");
    draw_text_medium(dst, 0, 0, "");
    draw_text_medium(dst, 0, 0, nullptr);
    draw_text_small(dst, 0, 0, nullptr);
    draw_text_medium(dst, 0, 40, "\x10\xe9\x80");
    draw_text_big(dst, 0, 80, "\xff");
    draw_text_small(dst, 0, 120, "\xe9\x80~");
    EXPECT_TRUE(untouched(0, 0, 320, 240));
}

TEST_F(Text, TextPastTheRightEdgeIsClipped)
{
    draw_text_small(dst, 316, 0, "AB~");
    draw_text_medium(dst, 300, 20, "ABC");
    draw_text_big(dst, 300, 60, "ABC");
    // Far-off positions must not wrap around onto the screen either.
    draw_text_small(dst, 65536, 100, "AB~");
    draw_text_big(dst, 65536 - 16, 140, "AB");
    draw_text_medium(dst, -65536, 180, "AB");
    EXPECT_EQ(cell_at(316, 0) , 10);
    EXPECT_EQ(cell_at(300, 20), 'A' - 32);
    EXPECT_EQ(pixel(dst, 319, 61), glyph_colour('A' - 32));
    EXPECT_TRUE(untouched(0, 100, 320, 140));
    EXPECT_TRUE(guard_intact());
}

TEST(BlitRegion, NullSurfacesDrawNothing)
{
    SDL_Surface* s = make_565(8, 8);
    blit_region(s, 0, 0, 8, 8, nullptr, 0, 0, 8, 8);
    blit_region(nullptr, 0, 0, 8, 8, s, 0, 0, 8, 8);
    SDL_FreeSurface(s);
}

} // namespace
