/*
 * Writes a surface to a PNG file through libpng's simplified write API. surface_rgb reads each
 * pixel raw, whatever its byte depth, and turns it into 8-bit R, G and B with SDL_GetRGB.
 * to_palette then tries to index those colours, and save_surface_png writes a colour-mapped image
 * when that works and plain RGB when it does not.
 */
#include "video/screenshot.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

// memcpy reads 2- and 4-byte pixels at any alignment; 3-byte pixels are assembled in the machine's
// byte order, as SDL stores them.
Uint32 read_pixel(const uint8_t* p, int bytes)
{
    switch (bytes) {
    case 1: return p[0];
    case 2: { Uint16 v; memcpy(&v, p, 2); return v; }
    case 3:
        if (SDL_BYTEORDER == SDL_LIL_ENDIAN)
            return (Uint32)p[0] | (Uint32)p[1] << 8 | (Uint32)p[2] << 16;
        return (Uint32)p[2] | (Uint32)p[1] << 8 | (Uint32)p[0] << 16;
    default: { Uint32 v; memcpy(&v, p, 4); return v; }
    }
}

// R, G, B per pixel, rows top first.
bool surface_rgb(SDL_Surface* surface, std::vector<uint8_t>& rgb)
{
    const int w = surface->w, h = surface->h, bytes = surface->format->BytesPerPixel;
    if (bytes < 1 || bytes > 4)
        return false;
    // Locks only surfaces that need it, and returns before touching the pixels when locking fails.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0)
        return false;
    // The product is taken in size_t so w * h * 3 cannot overflow an int.
    rgb.resize((size_t)w * h * 3);
    uint8_t* out = rgb.data();
    for (int y = 0; y < h; y++) {
        const uint8_t* line = (const uint8_t*)surface->pixels + (size_t)y * surface->pitch;
        for (int x = 0; x < w; x++) {
            SDL_GetRGB(read_pixel(line + (size_t)x * bytes, bytes), surface->format, &out[0], &out[1], &out[2]);
            out += 3;
        }
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return true;
}

// The image as a palette of at most 256 colours (R, G, B each) and one
// index per pixel, or false when it has more colours than that.
bool to_palette(const std::vector<uint8_t>& rgb, std::vector<uint8_t>& palette, std::vector<uint8_t>& indexes)
{
    std::map<uint32_t, uint8_t> index_of;
    indexes.resize(rgb.size() / 3);
    for (size_t i = 0; i < indexes.size(); i++) {
        const uint8_t* p = &rgb[3 * i];
        // The colour packed into 24 bits serves as the map key; colours are numbered in order of
        // first appearance, so the first pixel's colour is index 0.
        uint32_t key = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
        auto it = index_of.find(key);
        if (it == index_of.end()) {
            // A 257th distinct colour gives up; the half-built palette is not used, because the
            // caller falls back to RGB.
            if (index_of.size() == 256)
                return false;
            // The size is read before the insert, so new indexes run 0 to 255 and fit a byte.
            it = index_of.emplace(key, (uint8_t)index_of.size()).first;
            palette.insert(palette.end(), p, p + 3);
        }
        indexes[i] = it->second;
    }
    return true;
}

} // namespace

bool save_surface_png(SDL_Surface* surface, const char* path)
{
    if (!surface || !path || surface->w <= 0 || surface->h <= 0)
        return false;
    std::vector<uint8_t> rgb;
    if (!surface_rgb(surface, rgb))
        return false;
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)surface->w;
    image.height = (png_uint_32)surface->h;
    std::vector<uint8_t> palette, indexes;
    int written;
    // A colour-mapped image is stored with the fewest bits per index that
    // hold its palette.
    if (to_palette(rgb, palette, indexes)) {
        image.format = PNG_FORMAT_RGB_COLORMAP;
        image.colormap_entries = (png_uint_32)(palette.size() / 3);
        // A row stride of 0 lets libpng work out each row's length from the width and format.
        written = png_image_write_to_file(&image, path, 0, indexes.data(), 0, palette.data());
    } else {
        image.format = PNG_FORMAT_RGB;
        written = png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr);
    }
    // Releases libpng's state whether or not the write succeeded.
    png_image_free(&image);
    return written != 0;
}
