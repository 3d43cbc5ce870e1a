// What the library really shows after a frame that handed it only the
// changed areas: read back from the frame buffer of its dummy driver and
// compared with a whole flip of the same frame. The 1.2 library keeps its
// window to itself, so the frame buffer is reached through the SDL 2
// library beneath it, already loaded; without it the test is skipped.
#include "video/display.h"
#include "video/headless.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The head of an SDL 2 surface, which its ABI keeps fixed.
struct Sdl2Surface {
    Uint32 flags;
    void* format;
    int w, h;
    int pitch;
    void* pixels;
};

struct FrameBuffer {
    void* (*window_from_id)(Uint32) = nullptr;
    Sdl2Surface* (*window_surface)(void*) = nullptr;
    void* window = nullptr;

    bool find()
    {
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            return false;
        window_from_id = (void* (*)(Uint32))dlsym(library, "SDL_GetWindowFromID");
        window_surface = (Sdl2Surface * (*)(void*)) dlsym(library, "SDL_GetWindowSurface");
        dlclose(library);
        for (Uint32 id = 1; id < 64 && window_from_id && !window; id++)
            window = window_from_id(id);
        return window && window_surface;
    }

    std::vector<uint8_t> pixels()
    {
        Sdl2Surface* s = window_surface(window);
        if (!s || !s->pixels)
            return {};
        return std::vector<uint8_t>((uint8_t*)s->pixels, (uint8_t*)s->pixels + (size_t)s->pitch * s->h);
    }
};

// The library shows a partial update at most once per display refresh.
void wait_past_refresh()
{
    usleep(20000);
}

}  // namespace

TEST(PresentedFrames, ChangedAreasShowExactlyWhatAWholeFlipShows)
{
    std::mt19937 rng(11);
    for (int mode : {0, 2, 3}) {
        ASSERT_TRUE(headless_display_start(mode));
        FrameBuffer shown;
        if (!shown.find()) {
            headless_display_stop();
            GTEST_SKIP() << "the library's frame buffer cannot be reached here";
        }
        SDL_Surface* display = mode ? window : screen;
        SDL_FillRect(screen, nullptr, 0x18C3);
        present_frame(screen);
        for (int frame = 0; frame < 6; frame++) {
            // A sprite moves and something else changes far from it.
            SDL_Rect sprite = {(Sint16)(20 + frame * 7), (Sint16)(60 + frame * 3), 16, 16};
            SDL_FillRect(screen, &sprite, (Uint32)rng() & 0xFFFF);
            SDL_Rect spot = {(Sint16)(rng() % 319), (Sint16)(rng() % 239), 1, 1};
            SDL_FillRect(screen, &spot, (Uint32)rng() & 0xFFFF);
            wait_past_refresh();
            present_frame(screen);
            std::vector<uint8_t> partial = shown.pixels();
            wait_past_refresh();
            SDL_Flip(display);
            std::vector<uint8_t> whole = shown.pixels();
            ASSERT_FALSE(whole.empty());
            ASSERT_TRUE(partial == whole) << "mode " << mode << " frame " << frame;
        }
        headless_display_stop();
    }
}
