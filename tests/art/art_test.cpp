// The generated pictures in data/gfx.zda: present, decodable, of the sizes
// the drawing code relies on, keyed where it blits with the magenta key,
// and drawn the same way on every build.
#include "data/archive.h"
#include "game/field_draw.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Decoded {
    SDL_Surface* surface = nullptr;
    ~Decoded() { SDL_FreeSurface(surface); }
};

SDL_Surface* load_entry(const std::string& name)
{
    int size = 0;
    uint8_t* bytes = archive_read(ARCHIVE_GFX, name.c_str(), &size);
    if (!bytes)
        return nullptr;
    SDL_Surface* s = SDL_LoadBMP_RW(SDL_RWFromMem(bytes, size), 1);
    free(bytes);
    return s;
}

Uint32 rgb_at(SDL_Surface* s, int x, int y)
{
    SDL_LockSurface(s);
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 raw = 0;
    memcpy(&raw, p, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    Uint8 r, g, b;
    SDL_GetRGB(raw, s->format, &r, &g, &b);
    return Uint32(r) << 16 | Uint32(g) << 8 | b;
}

constexpr Uint32 MAGENTA = 0xFF00FF;

int count_key(SDL_Surface* s, int x0, int y0, int w, int h)
{
    int n = 0;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++)
            n += rgb_at(s, x, y) == MAGENTA;
    return n;
}

class ArtArchive : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        archive_set_directory(VORP_BUILD_DIR "/data");
        ASSERT_EQ(archive_open(ARCHIVE_GFX), 0) << "build the archives first";
    }
    static void TearDownTestSuite()
    {
        archive_close(ARCHIVE_GFX);
        archive_set_directory("./data");
    }
};

struct Entry {
    const char* name;
    int w, h;
    bool at_least;   // sheets may be larger than the drawing code reads
    bool keyed;
};

const Entry INVENTORY[] = {
    {"icon.bmp", 32, 32, false, true},
    {"vorp-tiles-1.bmp", 144, 64, true, true},
    {"vorp-tiles-2.bmp", 144, 64, true, true},
    {"vorp-tiles-0.bmp", 144, 64, true, true},
    {"vorp-texturen.bmp", 528, 64, true, false},
    {"fontbig.bmp", 32, 95 * 32, false, true},
    {"fontmedium.bmp", 16, 95 * 16, false, true},
    {"fontsmall.bmp", 50 * 8, 8, true, true},
    {"vorp-anim.bmp", 64, 16, true, true},
    {"trans16x16.bmp", 16, 16, false, true},
    {"scrbrd.bmp", 104, 24, false, true},
    {"vorp-title.bmp", 320, 240, false, false},
    {"vorp-title2.bmp", 320, 240, false, false},
    {"vorp-title3.bmp", 320, 240, false, false},
    {"vorp-letsgo.bmp", 320, 240, false, false},
    {"vorp-letsgo2.bmp", 320, 240, false, false},
    {"vorp-letsgo3.bmp", 320, 240, false, false},
    {"vorp-gameover.bmp", 320, 240, false, false},
    {"vorp-gameover2.bmp", 320, 240, false, false},
    {"vorp-gameover3.bmp", 320, 240, false, false},
    {"vorp-paused.bmp", 320, 240, false, false},
    {"vorp-paused2.bmp", 320, 240, false, false},
    {"vorp-paused3.bmp", 320, 240, false, false},
    {"vorp-top.bmp", 320, 48, false, true},
    {"vorp-top2.bmp", 320, 48, false, true},
    {"vorp-top3.bmp", 320, 48, false, true},
    {"qs-sage.bmp", 0, 0, true, true},
    {"qs-logo.bmp", 0, 0, true, true},
};

TEST_F(ArtArchive, EveryPictureDecodesAtItsSizeWithExactColours)
{
    for (const Entry& e : INVENTORY) {
        SCOPED_TRACE(e.name);
        Decoded d{load_entry(e.name)};
        ASSERT_NE(d.surface, nullptr);
        if (e.at_least) {
            EXPECT_GE(d.surface->w, e.w);
            EXPECT_GE(d.surface->h, e.h);
        } else {
            EXPECT_EQ(d.surface->w, e.w);
            EXPECT_EQ(d.surface->h, e.h);
        }
        // Every colour must look the same in the 5-6-5 screen; unkeyed
        // pictures must not hold the key colour, which would show as such.
        int bad = 0, key = 0;
        for (int y = 0; y < d.surface->h; y++)
            for (int x = 0; x < d.surface->w; x++) {
                Uint32 c = rgb_at(d.surface, x, y);
                key += c == MAGENTA;
                bad += c != MAGENTA && (((c >> 16) % 8) || ((c >> 8 & 0xFF) % 4) || ((c & 0xFF) % 8));
            }
        EXPECT_EQ(bad, 0);
        if (e.keyed)
            EXPECT_GT(key, 0);
        else
            EXPECT_EQ(key, 0);
    }
}

TEST_F(ArtArchive, TileSheetsAreOpaqueWhereTilesAreDrawnAndKeyedInTheEffectRows)
{
    // Tiles are blitted without a background under them, so a see-through
    // pixel in rows 0 and 1 would show stale screen contents.
    for (const char* name : {"vorp-tiles-1.bmp", "vorp-tiles-2.bmp", "vorp-tiles-0.bmp"}) {
        SCOPED_TRACE(name);
        Decoded d{load_entry(name)};
        ASSERT_NE(d.surface, nullptr);
        EXPECT_EQ(count_key(d.surface, 0, 0, 144, 32), 0);
        for (int f = 0; f < 9; f++) {
            int keyed = count_key(d.surface, f * 16, 32, 16, 16);
            EXPECT_GT(keyed, 0) << "break strip frame " << f;
            if (f < 8) {
                EXPECT_LT(keyed, 256) << "crack frame " << f << " draws nothing";
            }
        }
        for (int f = 0; f < 4; f++) {
            int keyed = count_key(d.surface, f * 16, 48, 16, 16);
            EXPECT_GT(keyed, 0) << "crumble frame " << f;
            EXPECT_LT(keyed, 256) << "crumble frame " << f;
        }
    }
}

struct MeanColour {
    double r = 0, g = 0, b = 0;
};

MeanColour mean_colour(SDL_Surface* s, int x0, int y0, int w, int h)
{
    MeanColour m;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++) {
            Uint32 c = rgb_at(s, x, y);
            m.r += c >> 16;
            m.g += c >> 8 & 0xFF;
            m.b += c & 0xFF;
        }
    double n = w * h;
    return {m.r / n, m.g / n, m.b / n};
}

double colour_distance(MeanColour a, MeanColour b)
{
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// Each tile sheet with the levels drawn from it; `check` sees the sheet
// with each of those levels' background column.
template <class Check>
void for_each_sheet_and_background(Check check)
{
    struct Sheet {
        const char* name;
        int first_level, last_level;
    };
    const Sheet sheets[] = {{"vorp-tiles-1.bmp", 1, 24}, {"vorp-tiles-2.bmp", 25, 48}, {"vorp-tiles-0.bmp", 1, 32}};
    Decoded textures{load_entry("vorp-texturen.bmp")};
    ASSERT_NE(textures.surface, nullptr);
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        Decoded tiles{load_entry(sheet.name)};
        ASSERT_NE(tiles.surface, nullptr);
        for (int level = sheet.first_level; level <= sheet.last_level; level++)
            check(tiles.surface, textures.surface, background_column(level) * 16, level);
    }
}

TEST_F(ArtArchive, SturdyTilesStandOutFromPlainTilesAndFromTheHolesOfTheirLevels)
{
    // A sturdy tile that takes on the colour of a level's background reads
    // as a hole, and the player walks around floor he could use.
    constexpr double CLEARLY_APART = 48;
    for_each_sheet_and_background([&](SDL_Surface* tiles, SDL_Surface* textures, int hole_x, int level) {
        MeanColour sturdy = mean_colour(tiles, 16, 0, 16, 16);
        EXPECT_GT(colour_distance(sturdy, mean_colour(tiles, 0, 0, 16, 16)), CLEARLY_APART);
        EXPECT_GT(colour_distance(sturdy, mean_colour(textures, hole_x, 0, 16, 64)), CLEARLY_APART) << "level " << level;
    });
}

// Relative luminance of a screen colour, 0 black to 1 white, on the
// usual sRGB curve; averaged over a picture region in linear light.
double mean_luminance(SDL_Surface* s, int x0, int y0, int w, int h)
{
    auto linear = [](double v) {
        v /= 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    double sum = 0;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++) {
            Uint32 c = rgb_at(s, x, y);
            sum += 0.2126 * linear(c >> 16) + 0.7152 * linear(c >> 8 & 0xFF) + 0.0722 * linear(c & 0xFF);
        }
    return sum / (w * h);
}

TEST_F(ArtArchive, SolidTilesReadAgainstEveryBackgroundOfTheirSet)
{
    // Solid ground is where the hero rests; seen dimly against the holes
    // around it, it is missed. 3 : 1 is the least contrast that reads at a
    // glance on a small screen.
    constexpr double LEAST_CONTRAST = 3.0;
    for_each_sheet_and_background([&](SDL_Surface* tiles, SDL_Surface* textures, int hole_x, int level) {
        double solid = mean_luminance(tiles, 32, 0, 16, 16);
        double hole = mean_luminance(textures, hole_x, 0, 16, 64);
        double contrast = (std::max(solid, hole) + 0.05) / (std::min(solid, hole) + 0.05);
        EXPECT_GE(contrast, LEAST_CONTRAST) << "level " << level << " (background column " << hole_x / 16 << ")";
    });
}

TEST_F(ArtArchive, MenuTextAtTheLeftEdgeHasNoFrameLineUnderIt)
{
    // The pause menu and the continue question write from x = 2 into the
    // bottom panel; a vertical line there would cut through every word.
    struct Panel {
        const char* name;
        int top, bottom;
    };
    for (const char* suffix : {"", "2", "3"})
        for (Panel p : {Panel{"vorp-paused", 204, 232}, Panel{"vorp-gameover", 192, 224}}) {
            std::string name = std::string(p.name) + suffix + ".bmp";
            SCOPED_TRACE(name);
            Decoded d{load_entry(name)};
            ASSERT_NE(d.surface, nullptr);
            // A line is a column of one colour found in neither neighbour;
            // the panel's dither may leave plain columns, but of its own colours.
            for (int x = 1; x < 12; x++) {
                Uint32 colour = rgb_at(d.surface, x, p.top);
                bool line = true;
                for (int y = p.top; y < p.bottom && line; y++)
                    line = rgb_at(d.surface, x, y) == colour && rgb_at(d.surface, x - 1, y) != colour &&
                           rgb_at(d.surface, x + 1, y) != colour;
                EXPECT_FALSE(line) << "a line runs down column " << x;
            }
        }
}

TEST_F(ArtArchive, TopBarShowsTheStripOnlyLeftOfTheScore)
{
    for (const char* name : {"vorp-top.bmp", "vorp-top2.bmp", "vorp-top3.bmp"}) {
        SCOPED_TRACE(name);
        Decoded d{load_entry(name)};
        ASSERT_NE(d.surface, nullptr);
        EXPECT_EQ(count_key(d.surface, 128, 32, 96, 16), 96 * 16);
        EXPECT_EQ(count_key(d.surface, 0, 0, 320, 32), 0);
        EXPECT_EQ(count_key(d.surface, 0, 32, 128, 16), 0) << "no background is drawn there";
        EXPECT_EQ(count_key(d.surface, 224, 32, 96, 16), 0) << "the score needs its plate";
    }
}

TEST_F(ArtArchive, FontsHaveTheirGlyphsAndAnEmptyTilde)
{
    struct Font {
        const char* name;
        int cell;
    };
    for (Font f : {Font{"fontbig.bmp", 32}, Font{"fontmedium.bmp", 16}}) {
        SCOPED_TRACE(f.name);
        Decoded d{load_entry(f.name)};
        ASSERT_NE(d.surface, nullptr);
        auto keyed = [&](int ch) { return count_key(d.surface, 0, (ch - 32) * f.cell, f.cell, f.cell); };
        EXPECT_EQ(keyed('~'), f.cell * f.cell);
        EXPECT_EQ(keyed(' '), f.cell * f.cell);
        for (const char* ch = "AZaz09!:.?-"; *ch; ch++)
            EXPECT_LT(keyed(*ch), f.cell * f.cell) << "glyph '" << *ch << "' is empty";
    }
    Decoded small{load_entry("fontsmall.bmp")};
    ASSERT_NE(small.surface, nullptr);
    // Indices 0..43 and the brackets at 48 and 49 all carry a glyph.
    for (int i = 0; i < 50; i++) {
        if (i >= 44 && i <= 47)
            continue;
        EXPECT_LT(count_key(small.surface, i * 8, 0, 8, 8), 64) << "small glyph " << i;
    }
}

TEST_F(ArtArchive, StudioLetteringLandsWhereTheIntroTuneStarts)
{
    Decoded d{load_entry("qs-logo.bmp")};
    ASSERT_NE(d.surface, nullptr);
    int w = d.surface->w;
    EXPECT_LE(w, 320);
    EXPECT_EQ((360 - ((320 - w) >> 1)) % 4, 0) << "width " << w;
    Decoded sage{load_entry("qs-sage.bmp")};
    ASSERT_NE(sage.surface, nullptr);
    // The mascot floats around y 100 and must clear the lettering above y 180.
    EXPECT_LE(100 + sage.surface->h / 2 + 8, 180 - d.surface->h);
}

std::vector<char> file_bytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ArtGenerator, DrawsTheSameBytesOnEveryRun)
{
    namespace fs = std::filesystem;
    fs::path out = fs::temp_directory_path() / ("vorp-art-" + std::to_string(getpid()));
    std::string cmd = std::string(VORP_BUILD_DIR "/vorp-artgen ") + VORP_SOURCE_DIR "/assets/art " + out.string();
    ASSERT_EQ(system(cmd.c_str()), 0);
    int compared = 0;
    for (const auto& f : fs::directory_iterator(VORP_BUILD_DIR "/gen/gfx")) {
        SCOPED_TRACE(f.path().filename().string());
        EXPECT_EQ(file_bytes(f.path()), file_bytes(out / f.path().filename()));
        compared++;
    }
    EXPECT_EQ(compared, 28);
    fs::remove_all(out);
}

} // namespace
