/*
 * Brings up a display on the dummy driver for tests and tools, and tears it down. Start reopens
 * the archives before pictures load from them, then opens the mode through set_video_mode, which
 * reads filter_index and full_screen.
 */
#include "video/headless.h"

#include "data/archive.h"
#include "platform/platform.h"
#include "video/display.h"
#include "video/pictures.h"

#include <SDL.h>

#include <cstdlib>

bool headless_display_start(int filter)
{
    // An overwrite flag of 0 keeps a driver the environment already names.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Reopening keeps the archive directory and drops any stale index.
    archive_close_all();
    archive_open_all();
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
        return false;
    filter_index = filter;
    full_screen = 0;
    if (!set_video_mode())
        return false;
    display_link_input();
    load_all_pictures(false);
    load_screen_pictures(false);
    pic_tiles = pic_tiles1;
    headless_enable();
    return true;
}

void headless_display_stop()
{
    free_all_pictures();
    display_free_surfaces();
    headless_disable();
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
