/*
 * Drives the display module through a headless video backend: starting and stopping, presenting
 * frames with and without a doubling filter, switching modes and full screen, refused modes,
 * clicks, and pictures loaded from archives. Most tests start the display with a filter index,
 * draw a known pattern into `screen`, call present_frame, set_video_mode or poll_events, then read
 * back what the backend flipped, how often and with which rectangles. The Display fixture stops
 * the display after each test. PictureArchive writes its own archive into a per-process directory
 * and reopens the game's ./data archives afterwards. The tests share one process, so several reset
 * the globals they change.
 */
#include "audio/audio.h"
#include "core/game_state.h"
#include "data/archive.h"
#include "data/archive_writer.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "video/display.h"
#include "video/filters.h"
#include "video/headless.h"
#include "video/pictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Reads one pixel of a 16-bit surface; the pitch counts bytes, hence the step through a byte
// pointer before indexing the row.
Uint16 pixel16(SDL_Surface* s, int x, int y)
{
    return ((Uint16*)((Uint8*)s->pixels + y * s->pitch))[x];
}

// A pattern where every pixel differs from its neighbours.
void draw_pattern(SDL_Surface* s, int seed)
{
    // x * 31 + y * 977 + seed makes horizontal neighbours differ by 31 and vertical ones by 977,
    // so a shifted, doubled or stale copy fails equals_pattern; the seed tells frames and modes
    // apart.
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            ((Uint16*)((Uint8*)s->pixels + y * s->pitch))[x] = (Uint16)(x * 31 + y * 977 + seed);
    SDL_UnlockSurface(s);
}

bool equals_pattern(SDL_Surface* s, int seed)
{
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            if (pixel16(s, x, y) != (Uint16)(x * 31 + y * 977 + seed))
                return false;
    return true;
}

// The logical screen every start and mode change must leave: SCREEN_W x SCREEN_H in 5-6-5,
// whatever the filter or window.
void expect_valid_screen()
{
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->w, SCREEN_W);
    EXPECT_EQ(screen->h, SCREEN_H);
    EXPECT_EQ(screen->format->BitsPerPixel, 16);
    EXPECT_EQ(screen->format->Rmask, 0xF800u);
    EXPECT_EQ(screen->format->Gmask, 0x07E0u);
    EXPECT_EQ(screen->format->Bmask, 0x001Fu);
}

// Each test starts the display with the filter it needs; TearDown only stops it.
class Display : public ::testing::Test {
protected:
    void TearDown() override { headless_display_stop(); }
};

// Filter 0 has no window: present_frame flips the very surface it is given, even a 16 x 16 one
// that is not the screen, and each call counts one flip.
TEST_F(Display, WithoutAFilterTheGivenSurfaceIsFlipped)
{
    ASSERT_TRUE(headless_display_start(0));
    expect_valid_screen();
    EXPECT_EQ(window, nullptr);
    draw_pattern(screen, 1);
    present_frame(screen);
    EXPECT_EQ(headless_last_flip(), screen);
    EXPECT_TRUE(equals_pattern(SDL_GetVideoSurface(), 1));

    SDL_Surface* other = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 16, 0xF800, 0x07E0, 0x001F, 0);
    present_frame(other);
    EXPECT_EQ(headless_last_flip(), other);
    EXPECT_EQ(headless_flip_count(), 2u);
    SDL_FreeSurface(other);
}

// Filter 1 doubles the 320 x 240 screen into a separate 640 x 480 window; pixel (2x + 1, 2y + 1)
// is the lower right of the block screen pixel (x, y) becomes, e.g. (319, 239) lands at (639,
// 479), the window's last.
TEST_F(Display, WithAFilterTheScreenIsDoubledIntoTheWindow)
{
    ASSERT_TRUE(headless_display_start(1));
    expect_valid_screen();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->w, 640);
    EXPECT_EQ(window->h, 480);
    EXPECT_NE(screen, window);
    draw_pattern(screen, 2);
    present_frame(screen);
    EXPECT_EQ(headless_last_flip(), window);
    for (int y : {0, 17, 239})
        for (int x : {0, 101, 319})
            EXPECT_EQ(pixel16(window, 2 * x + 1, 2 * y + 1), pixel16(screen, x, y));

    // An unknown filter (hand-edited settings) still shows the window.
    filter_index = 9;
    present_frame(screen);
    EXPECT_EQ(headless_last_flip(), window);
}

TEST_F(Display, SwitchingModesKeepsTheScreenValidAndItsContentBetweenFrames)
{
    ASSERT_TRUE(headless_display_start(1));
    draw_pattern(screen, 3);
    // From windowed to filtered and back to 0; each mode presents twice, so the second frame takes
    // the path that handles only changes.
    const int modes[] = {0, 1, 5, 0};
    for (int mode : modes) {
        filter_index = mode;
        ASSERT_TRUE(set_video_mode());
        expect_valid_screen();
        EXPECT_EQ(window != nullptr, mode != 0);
        draw_pattern(screen, mode + 10);
        present_frame(screen);
        present_frame(screen);
        // The pattern must survive two presents in the screen itself, and in mode 0 also on the
        // video surface, where leftovers of the filtered mode would show.
        EXPECT_TRUE(equals_pattern(screen, mode + 10)) << "mode " << mode;
        if (mode == 0) {
            EXPECT_TRUE(equals_pattern(SDL_GetVideoSurface(), mode + 10)) << "residue of the old mode";
        } else if (mode == FILTER_SIMPLE) {
            // Screen pixel (100, 150) doubles into window pixel (201, 301), the lower right of its
            // block.
            EXPECT_EQ(pixel16(window, 201, 301), pixel16(screen, 100, 150));
        }
        EXPECT_EQ(headless_last_flip(), mode ? window : screen);
    }
    // The work surface keeps a format that blits plainly onto any new screen.
    ASSERT_NE(work_surface, nullptr);
    EXPECT_EQ(work_surface->format->BitsPerPixel, 16);
    EXPECT_EQ(work_surface->format->Gmask, screen->format->Gmask);
}

// After the first frame of a mode only what changed is filtered again and
// handed to the library. In every mode the display must end up exactly as
// a whole pass makes it, and every display pixel that changed must lie in
// the rectangles handed over, whatever the frame changes: nothing, a
// pixel at an edge, a sprite, scattered pixels, everything.
TEST_F(Display, OnlyTheChangedAreasAreShownAndTheDisplayStaysExact)
{
    // The fixed seed repeats every sprite and scattered pixel from run to run. For each mode up to
    // FILTER_BLUR the display is the window, or the screen itself in mode 0, and `whole` receives
    // a full filter pass to compare with.
    std::mt19937 rng(3);
    for (int mode = 0; mode <= FILTER_BLUR; mode++) {
        ASSERT_TRUE(headless_display_start(mode));
        SDL_Surface* display = mode ? window : screen;
        SDL_Surface* whole = SDL_CreateRGBSurface(SDL_SWSURFACE, display->w, display->h, 16, 0xF800, 0x07E0,
                                                  0x001F, 0);
        std::vector<SDL_Rect> rects;
        draw_pattern(screen, mode);
        present_frame(screen);
        EXPECT_FALSE(headless_last_flip_rects(&rects)) << "the first frame is flipped whole";
        for (int frame = 0; frame < 12; frame++) {
            // The display before this frame, to find afterwards which pixels the present changed.
            std::vector<Uint16> before(display->w * display->h);
            for (int y = 0; y < display->h; y++)
                for (int x = 0; x < display->w; x++)
                    before[y * display->w + x] = pixel16(display, x, y);
            SDL_Rect sprite = {(Sint16)(rng() % 300), (Sint16)(rng() % 220), 16, 16};
            // Six kinds of change, each twice in the 12 frames: none, the top-left pixel, the
            // bottom-right pixel (319, 239), a 16 x 16 sprite placed within 300 x 220 so it stays
            // on screen, 300 scattered pixels, and a whole new pattern.
            switch (frame % 6) {
            case 0: break;
            case 1: ((Uint16*)screen->pixels)[0] ^= 0x1234; break;
            case 2: ((Uint16*)((Uint8*)screen->pixels + 239 * screen->pitch))[319] ^= 0xFFFF; break;
            case 3: SDL_FillRect(screen, &sprite, (Uint32)rng() & 0xFFFF); break;
            case 4:
                for (int i = 0; i < 300; i++)
                    ((Uint16*)((Uint8*)screen->pixels + rng() % 240 * screen->pitch))[rng() % 320] = (Uint16)rng();
                break;
            case 5: draw_pattern(screen, frame); break;
            }
            uint64_t flips = headless_flip_count();
            present_frame(screen);
            ASSERT_EQ(headless_flip_count(), flips + 1) << "every frame is shown";
            ASSERT_EQ(headless_last_flip(), display);
            if (mode) {
                // The window must equal a fresh full pass of the current screen in every pixel, so
                // a partial update may leave nothing stale; the loops use the fixed 640 x 480
                // window of the filtered modes.
                ASSERT_TRUE(filter_run(mode, screen, whole));
                for (int y = 0; y < 480; y++)
                    for (int x = 0; x < 640; x++) {
                        ASSERT_EQ(pixel16(window, x, y), pixel16(whole, x, y))
                            << "mode " << mode << " frame " << frame << " at " << x << "," << y;
                    }
            }
            // Every frame after the first is handed over as rectangles, even when the whole
            // pattern changed, and an unchanged frame gives none.
            bool partial = headless_last_flip_rects(&rects);
            ASSERT_TRUE(partial) << "mode " << mode << " frame " << frame;
            if (frame % 6 == 0) {
                EXPECT_TRUE(rects.empty());
            }
            // Any display pixel that differs from its snapshot must lie in at least one rectangle
            // handed to the library.
            for (int y = 0; y < display->h; y++)
                for (int x = 0; x < display->w; x++) {
                    if (pixel16(display, x, y) == before[y * display->w + x])
                        continue;
                    bool covered = false;
                    for (const SDL_Rect& r : rects)
                        covered = covered || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
                    ASSERT_TRUE(covered) << "mode " << mode << " frame " << frame << " at " << x << "," << y;
                }
        }
        SDL_FreeSurface(whole);
        headless_display_stop();
    }
}

TEST_F(Display, ARefusedModeChangeGoesBackToTheModeThatWorked)
{
    ASSERT_TRUE(headless_display_start(1));
    const int full = full_screen;
    filter_index = 0;
    full_screen = 1;
    // One refusal makes the requested full-screen, unfiltered mode fail; the failure is reported
    // and filter 1 windowed, the mode that worked, comes back with set_video_mode still returning
    // true.
    headless_refuse_video_modes(1);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(set_video_mode());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("SDL Error: video mode 320x240 refused"), std::string::npos) << out;
    EXPECT_EQ(filter_index, 1);
    EXPECT_EQ(full_screen, full);
    expect_valid_screen();
    EXPECT_NE(window, nullptr);

    // Refused both ways: no display is left and the caller has to end.
    filter_index = 0;
    // Two refusals fail the request and the fallback alike: set_video_mode returns false and no
    // screen is left.
    headless_refuse_video_modes(2);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(set_video_mode());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(screen, nullptr);
}

// Clicks reach input in window pixels; a doubled window halves them.
TEST_F(Display, ClicksAreLogicalPixelsInEveryFilter)
{
    for (int filter : {0, 1, 3}) {
        ASSERT_TRUE(headless_display_start(filter));
        // x starts at -5 so a coordinate poll_events never wrote cannot pass; the press at (200,
        // 300) arrives halved in filters 1 and 3 and as it is in filter 0.
        int x = -5, y = 0;
        headless_mouse_press(200, 300);
        EXPECT_EQ(poll_events(&x, &y), 0);
        EXPECT_EQ(x, filter ? 100 : 200) << "filter " << filter;
        EXPECT_EQ(y, filter ? 150 : 300) << "filter " << filter;
    }
}

// F11 in any screen: the same filter, full screen <-> window, the picture
// kept, and never a binding. A mode the display refuses falls back to the
// one that worked; with no mode left the game ends in order.
TEST_F(Display, F11SwitchesFullScreenInTheCurrentMode)
{
    ASSERT_TRUE(headless_display_start(2));
    full_screen = 0;
    ASSERT_TRUE(set_video_mode());
    // F11 is also bound to start, so the checks show the switch comes before bindings: poll_events
    // returns 0 and last_key stays -1. Three presses go full, windowed, full, each keeping filter
    // 2, its 640-wide window and the drawn picture.
    key_binding[BIND_START] = SDLK_F11;
    last_key = -1;
    for (bool expect_full : {true, false, true}) {
        draw_pattern(screen, 7);
        headless_key_press(SDLK_F11);
        EXPECT_EQ(poll_events(), 0);
        EXPECT_EQ(full_screen != 0, expect_full);
        EXPECT_EQ((SDL_GetVideoSurface()->flags & SDL_FULLSCREEN) != 0, expect_full);
        EXPECT_EQ(filter_index, 2);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->w, 640);
        expect_valid_screen();
        EXPECT_TRUE(equals_pattern(screen, 7)) << "the picture survives the switch";
    }
    EXPECT_EQ(last_key, -1);

    // With one refusal the switch back to a window fails and the full screen that worked returns;
    // with two nothing is left and poll_events returns BUTTON_QUIT. Game state and key defaults
    // are reset for later tests.
    headless_refuse_video_modes(1);
    testing::internal::CaptureStdout();
    headless_key_press(SDLK_F11);
    EXPECT_EQ(poll_events(), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(full_screen, 0) << "refused: back to the full screen that worked";

    headless_refuse_video_modes(2);
    testing::internal::CaptureStdout();
    headless_key_press(SDLK_F11);
    EXPECT_EQ(poll_events(), BUTTON_QUIT);
    testing::internal::GetCapturedStdout();
    game_state_reset();
    input_defaults();
}

TEST_F(Display, StartAndStopCanRepeat)
{
    for (int round = 0; round < 3; round++) {
        // Alternates filters 0 and 1; each start leaves pic_tiles on pic_tiles1 and each stop
        // clears the screen and the active flag.
        ASSERT_TRUE(headless_display_start(round % 2));
        expect_valid_screen();
        EXPECT_TRUE(headless_active());
        EXPECT_EQ(pic_tiles, pic_tiles1);
        headless_display_stop();
        EXPECT_EQ(screen, nullptr);
        EXPECT_FALSE(headless_active());
    }
}

// Pictures from a small archive of our own in a scratch directory.
class PictureArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One directory per process: ctest runs these tests side by side.
        dir = std::string(VORP_BUILD_DIR) + "/test-pictures-" + std::to_string(getpid());
        std::string mkdir = "mkdir -p '" + dir + "'";
        ASSERT_EQ(system(mkdir.c_str()), 0);
        saved_scheme = gfx_scheme;
    }
    void TearDown() override
    {
        // Pictures are freed before the archives change, the game's ./data archives are reopened
        // for later tests in the process, and the directory goes last.
        free_all_pictures();
        gfx_scheme = saved_scheme;
        archive_close_all();
        archive_set_directory("./data");
        archive_open_all();
        std::string rm = "rm -rf '" + dir + "'";
        EXPECT_EQ(system(rm.c_str()), 0);
    }

    // Writes the entries as gfx.zda in dir and makes dir the only archive directory.
    void use_archive(const std::vector<ArchiveEntry>& entries)
    {
        std::string error;
        ASSERT_TRUE(archive_write(dir + "/gfx.zda", entries, error)) << error;
        archive_close_all();
        archive_set_directory(dir.c_str());
        archive_open_all();
    }

    // Encodes a w x h magenta picture as a 24-bit BMP in memory. The buffer allows 64 header bytes
    // plus 4 per pixel, more than 3-byte rows padded to 4 need: 8 x 4 gets 192 bytes for a
    // 150-byte file; it is then cut to what was written.
    static std::vector<uint8_t> bmp_bytes(int w, int h)
    {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 255));
        std::vector<uint8_t> bytes(64 + (size_t)w * h * 4);
        SDL_RWops* rw = SDL_RWFromMem(bytes.data(), (int)bytes.size());
        SDL_SaveBMP_RW(s, rw, 0);
        bytes.resize((size_t)SDL_RWtell(rw));
        SDL_RWclose(rw);
        SDL_FreeSurface(s);
        return bytes;
    }

    std::string dir;
    int saved_scheme = 0;
};

TEST_F(PictureArchive, EntryNameIsCutAfterTheFirstSlashOrBackslash)
{
    // load_picture drops everything up to the first slash or backslash: gfx/sub/plain.bmp finds
    // sub/plain.bmp, while sub/plain.bmp looks for plain.bmp and fails; a name without one is used
    // as it is.
    use_archive({{"vorp-tiles-1.bmp", bmp_bytes(8, 4)}, {"sub/plain.bmp", bmp_bytes(2, 2)}});
    struct Case {
        const char* path;
        bool found;
    };
    const Case cases[] = {
        {"gfx/vorp-tiles-1.bmp", true}, {"vorp-tiles-1.bmp", true}, {"gfx\\vorp-tiles-1.bmp", true},
        {"gfx/sub/plain.bmp", true}, {"sub/plain.bmp", false}, {"gfx/missing.bmp", false},
    };
    for (const Case& c : cases) {
        SDL_Surface* s = load_picture(c.path);
        EXPECT_EQ(s != nullptr, c.found) << c.path;
        if (s)
            SDL_FreeSurface(s);
    }
    SDL_Surface* s = load_picture("gfx/vorp-tiles-1.bmp");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 8);
    EXPECT_EQ(s->h, 4);
    set_magenta_key(s);
    EXPECT_TRUE(s->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(s->format->colorkey, SDL_MapRGB(s->format, 255, 0, 255));
    SDL_FreeSurface(s);
}

TEST_F(PictureArchive, AMissingOrBrokenPictureStopsStartUpNamingTheEntry)
{
    // The second entry is 200 bytes of 0x42, not a BMP. Asked strictly, loading fails with one
    // line naming the entry and archive, and the tile sheet loaded before it stays current; asked
    // quietly, nothing is printed and the calls succeed.
    std::vector<uint8_t> garbage(200, 0x42);
    use_archive({{"vorp-tiles-1.bmp", bmp_bytes(4, 4)}, {"vorp-tiles-2.bmp", garbage}});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(load_all_pictures(true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Broken picture vorp-tiles-2.bmp in " + dir + "/gfx.zda\n");
    EXPECT_NE(pic_tiles1, nullptr);
    EXPECT_EQ(pic_tiles, pic_tiles1);

    // Tests and tools ask for whatever exists, quietly.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(load_all_pictures(false));
    EXPECT_TRUE(load_screen_pictures(false));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(work_surface, nullptr);
}

TEST_F(PictureArchive, ThePictureSetPicksTheFullScreenPictures)
{
    struct Case {
        int scheme;
        const char* first_missing;
    };
    // The scheme picks the suffix of the full-screen pictures: 0 none, 1 "2", 2 "3", while 3, -1
    // and 1000 fall back to none; the empty archive makes the first missing name show which is
    // tried first.
    const Case cases[] = {
        {0, "vorp-gameover.bmp"}, {1, "vorp-gameover2.bmp"}, {2, "vorp-gameover3.bmp"},
        {3, "vorp-gameover.bmp"}, {-1, "vorp-gameover.bmp"}, {1000, "vorp-gameover.bmp"},
    };
    use_archive({});
    for (const Case& c : cases) {
        gfx_scheme = c.scheme;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(load_screen_pictures(true));
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("Missing picture ") + c.first_missing + " in " + dir + "/gfx.zda\n");
    }

    // A full set of scheme 2 loads, the top bar keyed.
    std::vector<ArchiveEntry> set;
    // A complete scheme-2 set of 4 x 4 pictures loads; the top bar is keyed and the title is not.
    for (const char* name : {"vorp-gameover3.bmp", "vorp-letsgo3.bmp", "vorp-title3.bmp", "vorp-paused3.bmp",
                             "vorp-top3.bmp"})
        set.push_back({name, bmp_bytes(4, 4)});
    use_archive(set);
    gfx_scheme = 2;
    EXPECT_TRUE(load_screen_pictures(true));
    for (SDL_Surface* s : {pic_gameover, pic_letsgo, pic_title, pic_paused, pic_top})
        EXPECT_NE(s, nullptr);
    EXPECT_TRUE(pic_top->flags & SDL_SRCCOLORKEY);
    EXPECT_FALSE(pic_title->flags & SDL_SRCCOLORKEY);
}

TEST_F(PictureArchive, DisplayStartUpFailsWithTheMissingPicturesName)
{
    use_archive({{"icon.bmp", bmp_bytes(8, 8)}});
    // Not overwriting keeps drivers chosen from outside. With only icon.bmp in the archive,
    // start-up fails at the first tile sheet and leaves neither a screen nor the video subsystem.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    filter_index = 0;
    full_screen = 0;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(display_startup());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Missing picture vorp-tiles-1.bmp in " + dir + "/gfx.zda\n"), std::string::npos) << out;
    EXPECT_EQ(screen, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// The whole start-up on the game's own archives, and the shutdown that
// undoes it.
TEST(DisplayStartUp, OpensTheWindowWithEveryPictureAndShutdownFreesThem)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    archive_close_all();
    archive_set_directory("./data");
    archive_open_all();
    filter_index = 1;
    full_screen = 0;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(display_startup());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    char* title = nullptr;
    char* icon_title = nullptr;
    SDL_WM_GetCaption(&title, &icon_title);
    EXPECT_STREQ(title, "Vorp v1.01");
    EXPECT_STREQ(icon_title, "vorpicon");
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    expect_valid_screen();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->w, 640);
    EXPECT_EQ(pic_tiles, pic_tiles1);
    EXPECT_EQ(audio_device_open, 1);

    // Every picture the game loads and whether it carries the magenta key; of the full-screen
    // pictures only the top bar does.
    struct Picture {
        SDL_Surface* surface;
        bool keyed;
    } const pictures[] = {
        {pic_tiles1, true}, {pic_tiles2, true},     {pic_tiles0, true},      {pic_texture, false},
        {font_big, true},   {font_small, true},     {font_medium, true},     {pic_anim, true},
        {pic_trans, true},  {pic_scoreboard, true}, {pic_gameover, false},   {pic_letsgo, false},
        {pic_title, false}, {pic_paused, false},    {pic_top, true},         {pic_icon, true},
    };
    for (size_t i = 0; i < sizeof pictures / sizeof pictures[0]; i++) {
        ASSERT_NE(pictures[i].surface, nullptr) << "picture " << i;
        EXPECT_EQ((pictures[i].surface->flags & SDL_SRCCOLORKEY) != 0, pictures[i].keyed) << "picture " << i;
    }
    ASSERT_NE(work_surface, nullptr);
    EXPECT_EQ(work_surface->w, 32);
    EXPECT_EQ(work_surface->format->Rmask, screen->format->Rmask);

    // Audio goes down before the display; afterwards the listed surfaces, the joystick and the
    // video subsystem are all gone.
    audio_shutdown();
    display_shutdown();
    for (SDL_Surface* s : {screen, window, pic_tiles, pic_tiles1, pic_texture, work_surface, font_small, pic_title,
                           pic_top, pic_scoreboard})
        EXPECT_EQ(s, nullptr);
    EXPECT_EQ(joystick, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

} // namespace
