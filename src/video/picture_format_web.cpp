// Pictures, browser side: Emscripten makes every surface a canvas in the
// one format of the page's canvas, and transparency is already alpha (see
// plat_set_color_key), so there is nothing to convert. Decoding is where a
// phone spends its start-up: Emscripten's own loader copies each picture
// through its canvas and reads it back twice. The game's pictures are all
// plain 24-bit BMPs, which are decoded here straight into the surface's
// memory and handed to its canvas once.
#include "platform/platform_web.h"
#include "video/pictures.h"

namespace {

constexpr int INFO_HEADER_MIN = 40;
constexpr int FILE_HEADER = 14;

uint32_t le32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}

uint16_t le16(const uint8_t* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

SDL_Surface* decode_with_sdl(const uint8_t* bytes, int size)
{
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, size);
    return stream ? SDL_LoadBMP_RW(stream, 1) : nullptr;
}

} // namespace

SDL_Surface* decode_bmp(const uint8_t* bytes, int size)
{
    if (size < FILE_HEADER + INFO_HEADER_MIN || le32(bytes + FILE_HEADER) < INFO_HEADER_MIN
        || le16(bytes + 28) != 24 || le32(bytes + 30) != 0)
        return decode_with_sdl(bytes, size);
    const int32_t width = (int32_t)le32(bytes + 18);
    const int32_t height = (int32_t)le32(bytes + 22);
    const bool top_down = height < 0;
    const int64_t rows = top_down ? -(int64_t)height : height;
    const int64_t stride = ((int64_t)width * 3 + 3) & ~(int64_t)3;
    const uint32_t offset = le32(bytes + 10);
    if (width <= 0 || rows <= 0 || offset + stride * rows > (int64_t)size)
        return decode_with_sdl(bytes, size);

    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, width, (int)rows, 32, 0x000000FF, 0x0000FF00,
                                                0x00FF0000, 0xFF000000);
    if (!picture || !picture->pixels) {
        if (picture)
            SDL_FreeSurface(picture);
        return decode_with_sdl(bytes, size);
    }
    for (int64_t y = 0; y < rows; y++) {
        const uint8_t* in = bytes + offset + stride * (top_down ? y : rows - 1 - y);
        Uint32* out = (Uint32*)((Uint8*)picture->pixels + y * picture->pitch);
        for (int32_t x = 0; x < width; x++, in += 3)
            out[x] = in[2] | in[1] << 8 | in[0] << 16 | 0xFF000000u;
    }
    web_show_surface_pixels(picture);
    return picture;
}

SDL_Surface* picture_in_display_format(SDL_Surface* picture)
{
    return picture;
}
