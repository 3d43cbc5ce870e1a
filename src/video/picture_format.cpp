// Pictures in the display's format, so a blit copies instead of converting
// every pixel. The browser build has its own side (picture_format_web.cpp):
// there every surface is already in the canvas's format.
#include "video/pictures.h"

#include "video/display.h"

namespace {

Uint32 pixel_at(const SDL_Surface* s, int x, int y)
{
    const Uint8* p = (const Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 1: return *p;
    case 2: return *(const Uint16*)p;
    case 3:
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
        return p[0] | p[1] << 8 | p[2] << 16;
#else
        return p[0] << 16 | p[1] << 8 | p[2];
#endif
    default: return *(const Uint32*)p;
    }
}

// True when exactly the pixels that were transparent in `from` are
// transparent in `to`. A colour that only comes close to magenta can become
// magenta itself with fewer bits per channel.
bool same_transparent_pixels(SDL_Surface* from, Uint32 from_key, SDL_Surface* to, Uint32 to_key)
{
    if (SDL_LockSurface(from) < 0)
        return false;
    if (SDL_LockSurface(to) < 0) {
        SDL_UnlockSurface(from);
        return false;
    }
    // Bits outside the colour masks (the spare byte of a 32-bit pixel) may
    // hold anything.
    const SDL_PixelFormat* f = from->format;
    const SDL_PixelFormat* t = to->format;
    Uint32 from_bits = f->Rmask | f->Gmask | f->Bmask | f->Amask;
    Uint32 to_bits = t->Rmask | t->Gmask | t->Bmask | t->Amask;
    from_key &= from_bits;
    to_key &= to_bits;
    bool same = true;
    for (int y = 0; y < from->h && same; y++)
        for (int x = 0; x < from->w; x++)
            if (((pixel_at(from, x, y) & from_bits) == from_key) != ((pixel_at(to, x, y) & to_bits) == to_key)) {
                same = false;
                break;
            }
    SDL_UnlockSurface(to);
    SDL_UnlockSurface(from);
    return same;
}

bool same_format(const SDL_PixelFormat* a, const SDL_PixelFormat* b)
{
    return a->BitsPerPixel == b->BitsPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask
           && a->Bmask == b->Bmask && a->Amask == b->Amask;
}

} // namespace

SDL_Surface* decode_bmp(const uint8_t* bytes, int size)
{
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, size);
    return stream ? SDL_LoadBMP_RW(stream, 1) : nullptr;
}

SDL_Surface* picture_in_display_format(SDL_Surface* picture)
{
    if (!picture || !screen || picture->format->palette || screen->format->palette
        || same_format(picture->format, screen->format))
        return picture;
    bool keyed = (picture->flags & SDL_SRCCOLORKEY) != 0;
    Uint32 key = picture->format->colorkey;
    SDL_Surface* converted = SDL_ConvertSurface(picture, screen->format, SDL_SWSURFACE);
    if (!converted)
        return picture;
    if (keyed) {
        Uint8 r, g, b;
        SDL_GetRGB(key, picture->format, &r, &g, &b);
        Uint32 converted_key = SDL_MapRGB(converted->format, r, g, b);
        if (!same_transparent_pixels(picture, key, converted, converted_key)) {
            // Converting would change what is drawn: keep the picture as it
            // is and let every blit convert it.
            SDL_FreeSurface(converted);
            return picture;
        }
        SDL_SetColorKey(converted, SDL_SRCCOLORKEY | SDL_RLEACCEL, converted_key);
    }
    if (picture->flags & SDL_SRCALPHA)
        SDL_SetAlpha(converted, SDL_SRCALPHA, picture->format->alpha);
    SDL_FreeSurface(picture);
    return converted;
}
