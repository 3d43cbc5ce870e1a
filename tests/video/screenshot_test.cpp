#include "video/screenshot.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

uint32_t be32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

struct Png {
    uint32_t w = 0, h = 0;
    int depth = 0, colour = 0;
    std::vector<uint8_t> rows;   // filter byte + RGB per row
};

// Reads back what save_surface_png writes: checks the signature and every
// chunk's CRC, and inflates the image data.
bool read_png(const std::string& path, Png& png)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::vector<uint8_t> file;
    uint8_t buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        file.insert(file.end(), buf, buf + n);
    fclose(f);
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || memcmp(file.data(), SIGNATURE, 8) != 0)
        return false;
    std::vector<uint8_t> idat;
    bool ended = false;
    for (size_t pos = 8; pos + 12 <= file.size() && !ended;) {
        uint32_t len = be32(&file[pos]);
        if (pos + 12 + len > file.size())
            return false;
        const uint8_t* type = &file[pos + 4];
        const uint8_t* data = type + 4;
        if (crc32(crc32(0, Z_NULL, 0), type, 4 + len) != be32(data + len))
            return false;
        if (!memcmp(type, "IHDR", 4)) {
            png.w = be32(data);
            png.h = be32(data + 4);
            png.depth = data[8];
            png.colour = data[9];
        } else if (!memcmp(type, "IDAT", 4)) {
            idat.insert(idat.end(), data, data + len);
        } else if (!memcmp(type, "IEND", 4)) {
            ended = true;
        }
        pos += 12 + len;
    }
    uLongf size = (uLongf)png.h * (1 + png.w * 3);
    png.rows.resize(size);
    return ended && uncompress(png.rows.data(), &size, idat.data(), (uLong)idat.size()) == Z_OK
           && size == png.rows.size();
}

TEST(Screenshot, SixteenAndThirtyTwoBitSurfacesRoundTripAsRgb)
{
    struct Case {
        int bpp;
        Uint32 r, g, b;
    };
    const Case cases[] = {
        {16, 0xF800, 0x07E0, 0x001F},
        {32, 0x00FF0000, 0x0000FF00, 0x000000FF},
        {32, 0x000000FF, 0x0000FF00, 0x00FF0000},
    };
    for (const Case& c : cases) {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 37, 5, c.bpp, c.r, c.g, c.b, 0);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) {
                SDL_Rect r = {(Sint16)x, (Sint16)y, 1, 1};
                SDL_FillRect(s, &r, SDL_MapRGB(s->format, (Uint8)(x * 7), (Uint8)(y * 60), (Uint8)(255 - x)));
            }
        std::string path = std::string(VORP_BUILD_DIR) + "/screenshot-test.png";
        ASSERT_TRUE(save_surface_png(s, path.c_str()));
        Png png;
        ASSERT_TRUE(read_png(path, png)) << "bpp " << c.bpp;
        EXPECT_EQ(png.w, 37u);
        EXPECT_EQ(png.h, 5u);
        EXPECT_EQ(png.depth, 8);
        EXPECT_EQ(png.colour, 2);
        for (int y = 0; y < s->h; y++) {
            const uint8_t* row = &png.rows[(size_t)y * (1 + 37 * 3)];
            EXPECT_EQ(row[0], 0);
            for (int x = 0; x < s->w; x++) {
                Uint32 v = c.bpp == 16 ? ((Uint16*)((Uint8*)s->pixels + y * s->pitch))[x]
                                       : ((Uint32*)((Uint8*)s->pixels + y * s->pitch))[x];
                Uint8 r, g, b;
                SDL_GetRGB(v, s->format, &r, &g, &b);
                const uint8_t* px = row + 1 + x * 3;
                ASSERT_EQ(px[0], r) << x << "," << y;
                ASSERT_EQ(px[1], g) << x << "," << y;
                ASSERT_EQ(px[2], b) << x << "," << y;
            }
        }
        SDL_FreeSurface(s);
        remove(path.c_str());
    }
}

TEST(Screenshot, UnwritablePathOrNoSurfaceFails)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 16, 0xF800, 0x07E0, 0x001F, 0);
    EXPECT_FALSE(save_surface_png(s, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(save_surface_png(nullptr, "/tmp/x.png"));
    SDL_FreeSurface(s);
}

} // namespace
