/*
 * Round-trip tests for the PNG squeezer. Each case builds a 16-bit surface with a chosen number of
 * distinct colours and saves it with the screenshot writer. The file is then decoded, re-encoded
 * small and decoded again, with the pixels compared at every stage and the header checked for the
 * expected bit depth and colour type. A second test feeds truncated, corrupt and foreign bytes,
 * and checks that decoding and squeezing fail with a reason and leave the file on disk unchanged.
 */
#include "png_squeeze.h"

#include "video/screenshot.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector, the same result as an empty file.
std::vector<uint8_t> read_file(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back((uint8_t)c);
    fclose(f);
    return bytes;
}

// ASSERT_NE in a void helper returns only from this helper on failure; the calling test keeps
// running.
void write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string temp_path(const char* name)
{
    // The process id keeps test runs that happen at the same time from sharing a file.
    return "/tmp/vorp-shots-test-" + std::to_string(getpid()) + "-" + name + ".png";
}

// A 5-6-5 surface whose pixel (x, y) is colour number (x * 7 + y * 3) % colours,
// the colours spread over the whole range.
SDL_Surface* pattern_surface(int w, int h, int colours)
{
    // The masks give a 5-6-5 layout with no alpha.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int n = (x * 7 + y * 3) % colours;
            Uint16 pixel = (Uint16)(n * 40503u % 65536u);
            ((Uint16*)((uint8_t*)s->pixels + y * s->pitch))[x] = pixel;
        }
    return s;
}

struct Case {
    const char* name;
    int width, height, colours;
    int depth, colour_type;   // what the squeezed file should use
};

class SqueezeRoundTrip : public testing::TestWithParam<Case> {};

// Odd widths put the last pixels of a row in a part-filled byte.
INSTANTIATE_TEST_SUITE_P(Shapes, SqueezeRoundTrip,
                         testing::Values(Case{"two_colours", 13, 5, 2, 1, 3}, Case{"four_colours", 7, 9, 4, 2, 3},
                                         Case{"sixteen_colours", 33, 17, 16, 4, 3},
                                         Case{"many_colours", 64, 40, 250, 8, 3},
                                         Case{"too_many_for_a_palette", 64, 40, 600, 8, 2},
                                         Case{"screen_size", 320, 240, 31, 8, 3}),
                         [](const testing::TestParamInfo<Case>& shape) { return std::string(shape.param.name); });

TEST_P(SqueezeRoundTrip, KeepsEveryPixelAndShrinks)
{
    const Case& c = GetParam();
    SDL_Surface* surface = pattern_surface(c.width, c.height, c.colours);
    std::string path = temp_path(c.name);
    // This file is the "before" whose size is compared with the squeezed one at the end.
    ASSERT_TRUE(save_surface_png(surface, path.c_str()));
    std::vector<uint8_t> before = read_file(path);

    std::string error;
    RgbImage original;
    ASSERT_TRUE(png_decode(before, original, error)) << error;
    ASSERT_EQ(original.width, c.width);
    ASSERT_EQ(original.height, c.height);
    // The decoder reads the screenshot writer's file as the surface holds it.
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++) {
            Uint8 r, g, b;
            // SDL_GetRGB widens each 5- or 6-bit channel to 8 bits, and the decoder must give
            // exactly those values.
            SDL_GetRGB(((Uint16*)((uint8_t*)surface->pixels + y * surface->pitch))[x], surface->format, &r, &g, &b);
            const uint8_t* p = &original.rgb[((size_t)y * c.width + x) * 3];
            ASSERT_EQ((int)p[0], r) << x << "," << y;
            ASSERT_EQ((int)p[1], g) << x << "," << y;
            ASSERT_EQ((int)p[2], b) << x << "," << y;
        }

    std::vector<uint8_t> small = png_encode_small(original);
    // After the 8-byte signature, the 4-byte length, the 4-byte chunk type and 8 bytes of width
    // and height, bytes 24 and 25 are the header's bit depth and colour type. The size check
    // guards those reads.
    ASSERT_GT(small.size(), 26u);
    EXPECT_EQ(small[24], c.depth);
    EXPECT_EQ(small[25], c.colour_type);
    RgbImage decoded;
    ASSERT_TRUE(png_decode(small, decoded, error)) << error;
    EXPECT_EQ(decoded.width, c.width);
    EXPECT_EQ(decoded.height, c.height);
    EXPECT_TRUE(decoded.rgb == original.rgb);

    // The file takes the new form only when that is smaller.
    ASSERT_TRUE(png_squeeze_file(path, error)) << error;
    std::vector<uint8_t> after = read_file(path);
    // png_squeeze_file reports success in both outcomes. Example: if the writer's file is 900
    // bytes and the small encoding 600, the file becomes 600 bytes; otherwise it stays at its old
    // size.
    EXPECT_EQ(after.size(), std::min(small.size(), before.size()));
    RgbImage squeezed;
    ASSERT_TRUE(png_decode(after, squeezed, error)) << error;
    EXPECT_TRUE(squeezed.rgb == original.rgb);

    SDL_FreeSurface(surface);
    remove(path.c_str());
}

TEST(SqueezeRefuses, DamagedFilesAndLeavesThemAlone)
{
    SDL_Surface* surface = pattern_surface(20, 10, 5);
    std::string good = temp_path("good");
    ASSERT_TRUE(save_surface_png(surface, good.c_str()));
    SDL_FreeSurface(surface);
    std::vector<uint8_t> valid = read_file(good);
    remove(good.c_str());

    // Cut off mid-stream, so the image data or the end chunk is missing.
    std::vector<uint8_t> truncated(valid.begin(), valid.begin() + valid.size() / 2);
    std::vector<uint8_t> bad_length = valid;
    // Byte 8 is the high byte of the header chunk's big-endian length, just after the signature.
    bad_length[8] = 0x7F;   // the header chunk claims to be enormous
    std::vector<uint8_t> not_png = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0};
    // The empty vector also covers a zero-length file on disk.
    for (const auto& bytes : {truncated, bad_length, not_png, std::vector<uint8_t>{}}) {
        RgbImage image;
        std::string error;
        EXPECT_FALSE(png_decode(bytes, image, error));
        EXPECT_FALSE(error.empty());

        std::string path = temp_path("bad");
        write_file(path, bytes);
        EXPECT_FALSE(png_squeeze_file(path, error));
        // A refused squeeze must not touch the file.
        EXPECT_TRUE(read_file(path) == bytes);
        remove(path.c_str());
    }
    std::string error;
    // A path that does not exist must fail as well, not create a file.
    EXPECT_FALSE(png_squeeze_file(temp_path("missing"), error));
}

} // namespace
