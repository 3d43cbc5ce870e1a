/*
 * Checks that save_surface_png writes a surface as a PNG that reads back with the same size, the
 * expected bit depth and colour type, and the exact colours SDL reports for every pixel. Each case
 * builds a software surface with given channel masks, fills it with a fixed number of distinct
 * colours, saves it under a per-process path in the build directory, decodes it with libpng's
 * simplified reader and then deletes the file. A second test expects the save to fail on a bad
 * directory, a null surface or a null path.
 */
#include "video/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Decoded {
    int w = 0, h = 0, depth = 0, colour_type = -1;
    std::vector<uint8_t> rgb;
};

// Reads the file back through libpng's own reader, as any viewer would:
// the header as stored, and the pixels expanded to 8-bit RGB.
bool read_png(const std::string& path, Decoded& out)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // The 8-byte signature and the IHDR chunk's length, type, width and height fill bytes 0 to 23,
    // so bytes 24 and 25 are the bit depth and colour type as stored; a file shorter than 26 bytes
    // fails the read.
    uint8_t header[26] = {};
    bool have_header = fread(header, 1, sizeof header, f) == sizeof header;
    fclose(f);
    if (!have_header)
        return false;
    out.depth = header[24];
    out.colour_type = header[25];

    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Set after the header is read so that the finish step converts any stored form to 8-bit RGB;
    // PNG_IMAGE_SIZE is then width * height * 3 with packed rows, which is the layout the test
    // indexes.
    image.format = PNG_FORMAT_RGB;
    out.w = (int)image.width;
    out.h = (int)image.height;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

std::string temp_path(const char* name)
{
    // The process id keeps test processes that run at once from writing the same file.
    return std::string(VORP_BUILD_DIR) + "/screenshot-test-" + std::to_string(getpid()) + "-" + name + ".png";
}

Uint32 pixel_at(SDL_Surface* s, int x, int y)
{
    const Uint8* row = (const Uint8*)s->pixels + y * s->pitch;
    // Only 2- and 4-byte pixels are handled, which covers the 16- and 32-bit cases used here.
    return s->format->BytesPerPixel == 2 ? ((const Uint16*)row)[x] : ((const Uint32*)row)[x];
}

struct Case {
    const char* name;
    int bpp;
    Uint32 r, g, b;
    int w, h;
    int colours;       // distinct colours in the picture
    int depth, colour_type;  // what the file should hold
};

// Pixel (x, y) is colour number (x * 7 + y * 3) % colours, distinct numbers
// giving distinct colours spread over the whole range.
void fill_pattern(SDL_Surface* s, int colours)
{
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            // For example, x = 2, y = 1 with 4 colours gives (14 + 3) % 4 = 1; on 16-bit surfaces,
            // multiplying by an odd number modulo 65536 keeps distinct n distinct.
            unsigned n = (unsigned)(x * 7 + y * 3) % (unsigned)colours;
            Uint32 value = s->format->BytesPerPixel == 2
                               ? n * 40503u % 65536u
                               : SDL_MapRGB(s->format, (Uint8)n, (Uint8)(n >> 8) * 40, (Uint8)(255 - n));
            SDL_Rect r = {(Sint16)x, (Sint16)y, 1, 1};
            SDL_FillRect(s, &r, value);
        }
}

} // namespace

// Every pixel comes back as the surface shows it, in the smallest plain
// form: odd widths put a row's last indexes in a part-filled byte.
TEST(Screenshot, SurfacesRoundTripInTheirSmallestForm)
{
    // At 1, 2 and 4 bits the widths 13, 7 and 33 leave a part-filled last byte in each row. The
    // many_colours and screen cases stay within a palette, while 300 and 600 colours force RGB.
    // blue_first swaps the red and blue masks to test channel order.
    const Case cases[] = {
        {"two_colours", 16, 0xF800, 0x07E0, 0x001F, 13, 5, 2, 1, PNG_COLOR_TYPE_PALETTE},
        {"four_colours", 16, 0xF800, 0x07E0, 0x001F, 7, 9, 4, 2, PNG_COLOR_TYPE_PALETTE},
        {"sixteen_colours", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 33, 17, 16, 4, PNG_COLOR_TYPE_PALETTE},
        {"many_colours", 16, 0xF800, 0x07E0, 0x001F, 64, 40, 250, 8, PNG_COLOR_TYPE_PALETTE},
        {"too_many_for_a_palette", 16, 0xF800, 0x07E0, 0x001F, 64, 40, 600, 8, PNG_COLOR_TYPE_RGB},
        {"blue_first", 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 37, 15, 300, 8, PNG_COLOR_TYPE_RGB},
        {"screen", 16, 0xF800, 0x07E0, 0x001F, 320, 240, 31, 8, PNG_COLOR_TYPE_PALETTE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, c.w, c.h, c.bpp, c.r, c.g, c.b, 0);
        ASSERT_NE(s, nullptr);
        fill_pattern(s, c.colours);
        std::string path = temp_path(c.name);
        ASSERT_TRUE(save_surface_png(s, path.c_str()));
        Decoded png;
        ASSERT_TRUE(read_png(path, png));
        EXPECT_EQ(png.w, c.w);
        EXPECT_EQ(png.h, c.h);
        EXPECT_EQ(png.depth, c.depth);
        EXPECT_EQ(png.colour_type, c.colour_type);
        int wrong = 0;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                Uint8 r, g, b;
                // The expected colour is SDL's own expansion of the stored pixel, not the value
                // that was written.
                SDL_GetRGB(pixel_at(s, x, y), s->format, &r, &g, &b);
                const uint8_t* p = &png.rgb[((size_t)y * c.w + x) * 3];
                // Every mismatch is counted, but only the first three are reported, to keep a
                // broken case's output short.
                if ((p[0] != r || p[1] != g || p[2] != b) && wrong++ < 3)
                    ADD_FAILURE() << "(" << x << ", " << y << "): " << (int)p[0] << "," << (int)p[1] << ","
                                  << (int)p[2] << " instead of " << (int)r << "," << (int)g << "," << (int)b;
            }
        SDL_FreeSurface(s);
        remove(path.c_str());
    }
}

TEST(Screenshot, UnwritablePathOrNoSurfaceFails)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 16, 0xF800, 0x07E0, 0x001F, 0);
    // Each call has one bad input, and each must make the save return false.
    EXPECT_FALSE(save_surface_png(s, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(save_surface_png(nullptr, temp_path("none").c_str()));
    EXPECT_FALSE(save_surface_png(s, nullptr));
    SDL_FreeSurface(s);
}
