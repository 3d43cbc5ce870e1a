// Whether the logical screen already shows a given text or picture: drawing
// it once more over a copy must change nothing. Glyphs and icons are keyed,
// so drawing the same thing twice in the same place is idempotent, while a
// different text leaves new strokes.
#pragma once
#include "video/display.h"

#include <SDL.h>

#include <cstring>
#include <functional>

inline bool screen_unchanged_by(const std::function<void(SDL_Surface*)>& draw)
{
    SDL_Surface* copy = SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE);
    if (!copy)
        return false;
    draw(copy);
    bool same = true;
    SDL_LockSurface(copy);
    SDL_LockSurface(screen);
    for (int y = 0; y < screen->h && same; y++)
        same = memcmp((Uint8*)screen->pixels + y * screen->pitch, (Uint8*)copy->pixels + y * copy->pitch,
                      (size_t)screen->w * screen->format->BytesPerPixel) == 0;
    SDL_UnlockSurface(screen);
    SDL_UnlockSurface(copy);
    SDL_FreeSurface(copy);
    return same;
}

// A stand-in picture sheet when the art is not in the archive: every cell
// of cell_w x cell_h a different solid colour, so different glyphs or
// frames leave different pixels.
inline SDL_Surface* make_sheet(int w, int h, int cell_w, int cell_h)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    if (!s)
        return nullptr;
    int n = 0;
    for (int y = 0; y < h; y += cell_h)
        for (int x = 0; x < w; x += cell_w, n++) {
            SDL_Rect r{(Sint16)x, (Sint16)y, (Uint16)cell_w, (Uint16)(cell_h / 2)};
            SDL_FillRect(s, &r, (Uint32)(0x1111 * (n % 15 + 1) + n));
        }
    return s;
}

// Fills the empty slot with a stand-in sheet; the display's shutdown frees it.
inline void ensure_sheet(SDL_Surface*& slot, int w, int h, int cell_w, int cell_h)
{
    if (!slot)
        slot = make_sheet(w, h, cell_w, cell_h);
}
