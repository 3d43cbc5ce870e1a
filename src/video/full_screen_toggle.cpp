// F11: the same display mode, full screen or in a window. The SCREEN row of
// the settings menu works on the same `full_screen`, and the settings file
// saves it at exit either way.
#include "video/display.h"

bool toggle_full_screen()
{
    // The new mode starts with a blank screen; screens that redraw only
    // what moves (the intro) need the old picture back.
    SDL_Surface* kept = screen ? SDL_ConvertSurface(screen, screen->format, SDL_SWSURFACE) : nullptr;
    full_screen = full_screen == 0 ? 1 : 0;
    // A refused mode falls back to the one that worked.
    bool shown = set_video_mode();
    if (kept && screen)
        SDL_BlitSurface(kept, nullptr, screen, nullptr);
    if (kept)
        SDL_FreeSurface(kept);
    return shown;
}
