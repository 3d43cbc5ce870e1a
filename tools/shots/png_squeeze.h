// Lossless shrinking of the PNG files the screenshot writer makes: the same
// pixels, stored as a palette image where the screen has few colours, with
// per-row filters and the strongest deflate level.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;   // width * height * 3 bytes, rows top first
};

// Decodes an 8-bit RGB or 1/2/4/8-bit palette PNG without interlacing.
// False (with a reason) for anything else or a damaged file.
bool png_decode(const std::vector<uint8_t>& file, RgbImage& out, std::string& error);
// The smallest encoding of `image` this writer can find.
std::vector<uint8_t> png_encode_small(const RgbImage& image);
// Rewrites the PNG at `path` in its smallest form; the file is left alone
// when it cannot be read or the new form is not smaller.
bool png_squeeze_file(const std::string& path, std::string& error);
