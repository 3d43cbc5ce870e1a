// Pictures converted to the display's format once at load, the way the
// window presents its frames, and the shutdown at the end of the process.
#include "audio/audio.h"
#include "data/archive.h"
#include "video/display.h"
#include "video/headless.h"
#include "video/pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The masks swap with the byte order, so red, green and blue sit at the same byte offsets on
// either kind of machine; sample pictures therefore start in a format other than the 16-bit
// screen's.
SDL_Surface* rgb24(int w, int h)
{
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
#else
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
#endif
}

// Sets one pixel through a 1 x 1 fill with the colour mapped by the surface's own format, so it
// works at any depth.
void put_rgb(SDL_Surface* s, int x, int y, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Rect one = {(Sint16)x, (Sint16)y, 1, 1};
    SDL_FillRect(s, &one, SDL_MapRGB(s->format, r, g, b));
}

// What a picture puts on a screen that holds a pattern: the screen's pixels
// after blitting it whole at (3, 2).
std::vector<Uint16> drawn(SDL_Surface* picture)
{
    // A 24 x 20 target in 5-6-5 holds the 16 x 8 picture at (3, 2) wholly; its pattern makes
    // neighbours differ, so a keyed hole shows the pattern while an opaque pixel replaces it, and
    // equal results mean equal colours and equal holes.
    SDL_Surface* target = SDL_CreateRGBSurface(SDL_SWSURFACE, 24, 20, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_LockSurface(target);
    for (int y = 0; y < target->h; y++)
        for (int x = 0; x < target->w; x++)
            ((Uint16*)((Uint8*)target->pixels + y * target->pitch))[x] = (Uint16)(x * 2311 + y * 97);
    SDL_UnlockSurface(target);
    SDL_Rect at = {3, 2, 0, 0};
    // The blit converts any picture format into 5-6-5, so pictures of different depths compare by
    // what they put on screen.
    SDL_BlitSurface(picture, nullptr, target, &at);
    std::vector<Uint16> out;
    SDL_LockSurface(target);
    for (int y = 0; y < target->h; y++)
        for (int x = 0; x < target->w; x++)
            out.push_back(((Uint16*)((Uint8*)target->pixels + y * target->pitch))[x]);
    SDL_UnlockSurface(target);
    SDL_FreeSurface(target);
    return out;
}

// A 16 x 8 picture of many colours, with magenta holes when keyed and, if
// asked, a colour that only 16 bits per pixel turn into magenta.
SDL_Surface* sample_picture(bool keyed, bool near_magenta)
{
    // Channels vary with position, e.g. (15, 0) is 255, 15, 120. The near-magenta 250, 2, 253
    // keeps 250 >> 3 = 31, 2 >> 2 = 0 and 253 >> 3 = 31 in 5-6-5, the same value as 255, 0, 255.
    SDL_Surface* s = rgb24(16, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++)
            put_rgb(s, x, y, (Uint8)(x * 17), (Uint8)(y * 37 + x), (Uint8)(255 - x * 9));
    put_rgb(s, 2, 2, 255, 0, 255);
    put_rgb(s, 9, 5, 255, 0, 255);
    if (near_magenta)
        put_rgb(s, 5, 6, 250, 2, 253);
    if (keyed)
        set_magenta_key(s);
    return s;
}

class PictureFormat : public ::testing::Test {
protected:
    // Each test runs on a headless display started with filter 1, so `screen` exists for pictures
    // to follow.
    void SetUp() override { ASSERT_TRUE(headless_display_start(1)); }
    void TearDown() override { headless_display_stop(); }
};

TEST_F(PictureFormat, ConvertedPicturesDrawExactlyWhatTheOriginalsDrew)
{
    // Only the last case must stay unconverted: in 16 bits its near-magenta colour would equal the
    // key and become a new hole.
    struct Case {
        const char* what;
        bool keyed;
        bool near_magenta;
        bool converted;
    } const cases[] = {
        {"plain picture", false, false, true},
        {"keyed picture", true, false, true},
        {"unkeyed near-magenta colour", false, true, true},
        {"keyed, a colour turning magenta", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* original = sample_picture(c.keyed, c.near_magenta);
        // The reference is built separately from the same inputs, so whatever conversion does to
        // `original` cannot touch it.
        SDL_Surface* reference = sample_picture(c.keyed, c.near_magenta);
        SDL_Surface* result = picture_in_display_format(original);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result != original, c.converted);
        if (c.converted) {
            EXPECT_EQ(result->format->BitsPerPixel, screen->format->BitsPerPixel);
            EXPECT_EQ(result->format->Gmask, screen->format->Gmask);
        }
        EXPECT_EQ((result->flags & SDL_SRCCOLORKEY) != 0, c.keyed);
        EXPECT_EQ(drawn(result), drawn(reference));
        SDL_FreeSurface(result);
        SDL_FreeSurface(reference);
    }
}

// A null picture gives null, and with no screen a picture comes back unchanged; the saved screen
// returns so TearDown stops the display it started.
TEST_F(PictureFormat, WithoutAScreenAndForNoPictureNothingChanges)
{
    EXPECT_EQ(picture_in_display_format(nullptr), nullptr);
    SDL_Surface* saved = screen;
    screen = nullptr;
    SDL_Surface* picture = sample_picture(true, false);
    EXPECT_EQ(picture_in_display_format(picture), picture);
    SDL_FreeSurface(picture);
    screen = saved;
}

TEST_F(PictureFormat, TheGamesPicturesAreInTheScreensFormatWithTheirKey)
{
    // Keyed pictures must carry the screen's mapping of magenta; GTEST_SKIP ends the whole test at
    // the first picture not loaded.
    Uint32 magenta = SDL_MapRGB(screen->format, 255, 0, 255);
    struct {
        const char* name;
        SDL_Surface* surface;
        bool keyed;
    } const pictures[] = {
        {"tiles-1", pic_tiles1, true},   {"tiles-2", pic_tiles2, true},   {"tiles-0", pic_tiles0, true},
        {"texture", pic_texture, false}, {"font big", font_big, true},    {"font small", font_small, true},
        {"font medium", font_medium, true}, {"anim", pic_anim, true},     {"trans", pic_trans, true},
        {"score board", pic_scoreboard, true}, {"title", pic_title, false}, {"top", pic_top, true},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        if (!p.surface)
            GTEST_SKIP() << "the game's pictures are not built";
        EXPECT_EQ(p.surface->format->BitsPerPixel, screen->format->BitsPerPixel);
        EXPECT_EQ(p.surface->format->Rmask, screen->format->Rmask);
        EXPECT_EQ((p.surface->flags & SDL_SRCCOLORKEY) != 0, p.keyed);
        if (p.keyed) {
            EXPECT_EQ(p.surface->format->colorkey, magenta);
        }
    }
}

TEST_F(PictureFormat, PicturesFollowADisplayOfAnotherFormat)
{
    if (!pic_tiles2 || !pic_title)
        GTEST_SKIP() << "the game's pictures are not built";
    // pic_tiles is pointed at pic_tiles2 first, so the check below shows whether the current sheet
    // moves onto the converted surface.
    pic_tiles = pic_tiles2;
    std::vector<Uint16> tiles_before = drawn(pic_tiles2);
    std::vector<Uint16> title_before = drawn(pic_title);

    SDL_Surface* saved = screen;
    // A 32-bit surface of the game's size takes the screen's place so the pictures must convert
    // again; the saved screen returns afterwards.
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    pictures_follow_display_format();
    EXPECT_EQ(pic_tiles2->format->BitsPerPixel, 32);
    EXPECT_EQ(pic_title->format->BitsPerPixel, 32);
    EXPECT_EQ(work_surface->format->BitsPerPixel, 32);
    EXPECT_EQ(pic_tiles, pic_tiles2) << "the current tile sheet follows its picture";
    // Only the low 24 bits, those the three masks cover, are compared with mapped magenta.
    EXPECT_EQ(pic_tiles2->format->colorkey & 0xFFFFFF, SDL_MapRGB(screen->format, 255, 0, 255));
    EXPECT_EQ(drawn(pic_tiles2), tiles_before);
    EXPECT_EQ(drawn(pic_title), title_before);
    SDL_FreeSurface(screen);
    screen = saved;
}

// The window presents through the library's frame buffer unless the player
// chose otherwise; full screen keeps the library's own choice.
TEST(Presentation, WindowedModesAskForTheFrameBufferLeavingThePlayersChoice)
{
    // Both variables are unset first so only what the display code sets is seen: windowed with
    // filter 1 it asks for the software renderer without acceleration, and full screen removes
    // both again.
    const char* const variables[] = {"SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"};
    auto value = [](const char* name) -> std::string {
        const char* v = getenv(name);
        return v ? v : "(unset)";
    };
    for (const char* v : variables)
        unsetenv(v);

    ASSERT_TRUE(headless_display_start(1));
    EXPECT_EQ(value("SDL_RENDER_DRIVER"), "software");
    EXPECT_EQ(value("SDL_FRAMEBUFFER_ACCELERATION"), "0");
    full_screen = 1;
    ASSERT_TRUE(set_video_mode());
    EXPECT_EQ(value("SDL_RENDER_DRIVER"), "(unset)");
    EXPECT_EQ(value("SDL_FRAMEBUFFER_ACCELERATION"), "(unset)");
    headless_display_stop();

    // Values set beforehand stay untouched in a window and in full screen; they are unset at the
    // end so later tests start without them.
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "1", 1);
    for (int full : {0, 1}) {
        ASSERT_TRUE(headless_display_start(0));
        full_screen = full;
        ASSERT_TRUE(set_video_mode());
        EXPECT_EQ(value("SDL_RENDER_DRIVER"), "opengl");
        EXPECT_EQ(value("SDL_FRAMEBUFFER_ACCELERATION"), "1");
        headless_display_stop();
    }
    for (const char* v : variables)
        unsetenv(v);
}

// At the end of the process the window and the display go at once; the
// audio device is silenced and left for the process end.
TEST(ShutdownAtExit, ClosesTheDisplayAndSilencesTheAudio)
{
    // The game's ./data archives are reopened in case earlier tests pointed elsewhere; start-up
    // output is captured and dropped.
    archive_close_all();
    archive_set_directory("./data");
    archive_open_all();
    filter_index = 1;
    full_screen = 0;
    testing::internal::CaptureStdout();
    bool started = display_startup();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started);
    ASSERT_EQ(audio_device_open, 1);

    // The video subsystem goes down and the pointers are cleared, while the audio device is only
    // paused, not closed.
    display_shutdown_at_exit();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(screen, nullptr);
    EXPECT_EQ(pic_tiles1, nullptr);
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);

    // This process goes on with other tests: end the rest properly.
    audio_shutdown();
    SDL_Quit();
}

} // namespace
