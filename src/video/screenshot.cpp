#include "video/screenshot.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void put_be32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back((uint8_t)(v >> 24));
    out.push_back((uint8_t)(v >> 16));
    out.push_back((uint8_t)(v >> 8));
    out.push_back((uint8_t)v);
}

void put_chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size)
{
    put_be32(out, (uint32_t)size);
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size)
        out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, (uInt)(out.size() - start));
    put_be32(out, (uint32_t)crc);
}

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

// Filtered scanlines: a zero filter byte, then R, G, B per pixel.
bool raw_rgb_rows(SDL_Surface* surface, std::vector<uint8_t>& rows)
{
    const int w = surface->w, h = surface->h, bytes = surface->format->BytesPerPixel;
    if (bytes < 1 || bytes > 4)
        return false;
    rows.resize((size_t)h * (1 + (size_t)w * 3));
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0)
        return false;
    uint8_t* out = rows.data();
    for (int y = 0; y < h; y++) {
        *out++ = 0;
        const uint8_t* line = (const uint8_t*)surface->pixels + (size_t)y * surface->pitch;
        for (int x = 0; x < w; x++) {
            Uint8 r, g, b;
            SDL_GetRGB(read_pixel(line + (size_t)x * bytes, bytes), surface->format, &r, &g, &b);
            *out++ = r;
            *out++ = g;
            *out++ = b;
        }
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return true;
}

} // namespace

bool save_surface_png(SDL_Surface* surface, const char* path)
{
    if (!surface || !path || surface->w <= 0 || surface->h <= 0)
        return false;
    std::vector<uint8_t> rows;
    if (!raw_rgb_rows(surface, rows))
        return false;
    uLongf packed_size = compressBound((uLong)rows.size());
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, rows.data(), (uLong)rows.size(), Z_BEST_SPEED) != Z_OK)
        return false;

    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> file(SIGNATURE, SIGNATURE + 8);
    std::vector<uint8_t> header;
    put_be32(header, (uint32_t)surface->w);
    put_be32(header, (uint32_t)surface->h);
    header.push_back(8);   // bits per channel
    header.push_back(2);   // colour type RGB
    header.push_back(0);   // deflate
    header.push_back(0);   // adaptive filtering
    header.push_back(0);   // no interlace
    put_chunk(file, "IHDR", header.data(), header.size());
    put_chunk(file, "IDAT", packed.data(), packed_size);
    put_chunk(file, "IEND", nullptr, 0);

    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    bool ok = fwrite(file.data(), 1, file.size(), f) == file.size();
    ok = fclose(f) == 0 && ok;
    return ok;
}
