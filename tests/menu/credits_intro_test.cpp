#include "menu/credits.h"
#include "menu/intro.h"
#include "menu_fixture.h"

namespace {

using Credits = MenuTest;

TEST_F(Credits, RunsItsCourseWithoutInput)
{
    credits_scroll();
    EXPECT_EQ(frames(), 345u);
    EXPECT_EQ(game.quit_requested, 0);
}

TEST_F(Credits, OnlyUpSelectAndStartStopTheScroll)
{
    struct Case {
        SDLKey key;
        bool stops;
    } const cases[] = {
        {SDLK_UP, true},     {SDLK_SPACE, true},  {SDLK_RETURN, true}, {SDLK_DOWN, false},
        {SDLK_LEFT, false},  {SDLK_RIGHT, false}, {SDLK_ESCAPE, false},
    };
    for (const Case& c : cases) {
        headless_enable();
        Script s;
        s.press(10, c.key).install();
        credits_scroll();
        EXPECT_EQ(frames(), c.stops ? 10u : 345u) << c.key;
    }
}

TEST_F(Credits, WindowCloseEndsTheScroll)
{
    script.at(4, [] { headless_push_quit(); });
    credits_scroll();
    EXPECT_EQ(frames(), 4u);
    EXPECT_EQ(game.quit_requested, 1);
}

TEST_F(Credits, TextShowsOnlyBelowTheTopOfTheBand)
{
    if (!pictures_present())
        GTEST_SKIP() << "pictures not built";
    // Every frame, the rows above 108 are the title picture's own.
    SDL_Surface* title = SDL_ConvertSurface(pic_title, screen->format, SDL_SWSURFACE);
    SDL_Surface* saved = screen;
    screen = title;
    std::vector<Uint16> top = screen_region(0, 0, 320, 108);
    screen = saved;
    SDL_FreeSurface(title);
    bool clean = true;
    bool text_seen = false;
    std::vector<Uint16> first_band;
    script.every_frame([&](uint64_t frame) {
        if (frame < 2)
            return;
        clean = clean && screen_region(0, 0, 320, 108) == top;
        if (frame == 2)
            first_band = screen_region(0, 224, 320, 16);
        if (frame == 60)
            shot("credits");
    });
    credits_scroll();
    EXPECT_TRUE(clean);
    // Line 0 sat at y 224 in the first frame; it was not the bare picture.
    screen_region(0, 0, 1, 1);
    SDL_Surface* bare = SDL_ConvertSurface(pic_title, screen->format, SDL_SWSURFACE);
    saved = screen;
    screen = bare;
    text_seen = screen_region(0, 224, 320, 16) != first_band;
    screen = saved;
    SDL_FreeSurface(bare);
    EXPECT_TRUE(text_seen);
}

class Intro : public MenuTest {
protected:
    SDL_Surface* lettering = nullptr;
    unsigned char fake_tune[4] = {};

    void SetUp() override
    {
        MenuTest::SetUp();
        lettering = load_picture("gfx/qs-logo.bmp");
        SDL_Surface* mascot = load_picture("gfx/qs-sage.bmp");
        bool present = lettering && mascot;
        if (mascot)
            SDL_FreeSurface(mascot);
        if (!present)
            GTEST_SKIP() << "logo pictures not built";
        music_data[0] = nullptr;
    }

    void TearDown() override
    {
        music_data[0] = nullptr;
        if (lettering)
            SDL_FreeSurface(lettering);
        MenuTest::TearDown();
    }

    // Frames until the lettering has come to rest (it stops at or just
    // left of the centre).
    int arrival_frames() const
    {
        int centre = (320 - lettering->w) >> 1;
        return (360 - centre + 3) / 4;
    }
};

TEST_F(Intro, StartIsIgnoredWhileTheLetteringSlides)
{
    int arrive = arrival_frames();
    ASSERT_GT(arrive, 3);
    script.press(2, SDLK_RETURN).press(arrive, SDLK_SPACE).press(arrive + 1, SDLK_RETURN);
    intro_run();
    // The frame on which it is seen after arrival is still shown.
    EXPECT_EQ(frames(), (uint64_t)arrive + 1);
    EXPECT_EQ(headless_flip_count(), (uint64_t)arrive + 1);
}

TEST_F(Intro, EndsWhenTheTuneHasPlayed)
{
    // A tune that is loaded but not playing (the device is off here) has
    // played: the sequence ends on the frame after the lettering arrives.
    music_data[0] = fake_tune;
    intro_run();
    EXPECT_EQ(frames(), (uint64_t)arrival_frames() + 1);
    EXPECT_EQ(game.quit_requested, 0);
}

TEST_F(Intro, WindowCloseEndsItBeforeDrawing)
{
    script.at(3, [] { headless_push_quit(); });
    intro_run();
    EXPECT_EQ(frames(), 3u);
    EXPECT_EQ(headless_flip_count(), 2u);
    EXPECT_EQ(game.quit_requested, 1);
}

TEST_F(Intro, LetteringComesToRestCentredAboveRow180)
{
    int arrive = arrival_frames();
    script.at(arrive + 5, [] { shot("intro"); }).press(arrive + 5, SDLK_RETURN);
    intro_run();
    // Right of the resting lettering and below row 180 the screen is black.
    int centre = (320 - lettering->w) >> 1;
    auto right = screen_region(centre + lettering->w + 1, 180 - lettering->h, 320 - centre - lettering->w - 1, lettering->h);
    auto below = screen_region(0, 181, 320, 59);
    for (Uint16 p : right)
        ASSERT_EQ(p, 0);
    for (Uint16 p : below)
        ASSERT_EQ(p, 0);
}

TEST(SineTables, KnownValues)
{
    EXPECT_EQ(sine_table[0], 0);
    EXPECT_EQ(sine_table[1], 12);
    EXPECT_EQ(sine_table[128], 1024);
    EXPECT_EQ(sine_table[384], -1024);
    EXPECT_EQ(cosine_table[0], 1024);
    EXPECT_EQ(cosine_table[128], 0);
    EXPECT_EQ(cosine_table[257], -1023);
    for (int i = 0; i < SINE_STEPS; i++)
        EXPECT_EQ(sine_table[i], cosine_table[(i + 384) % SINE_STEPS]) << i;
}

} // namespace
