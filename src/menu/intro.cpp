// The studio logos: the mascot floats on a small loop above the centre
// while the lettering slides in from the right; the tune starts when it
// arrives and the sequence ends with the tune or a press of START/SELECT.
#include "menu/intro.h"

#include "audio/audio.h"
#include "core/game_state.h"
#include "game/screen_events.h"
#include "platform/input.h"
#include "video/display.h"
#include "video/pictures.h"

#include <SDL.h>

#include <array>

// Defined here with external linkage so the title scroller reads the same table;
// quarter_turn_ahead relies on SINE_STEPS being a multiple of 4.
constexpr std::array<int32_t, SINE_STEPS> sine_table = {
    0, 12, 25, 37, 50, 62, 75, 87, 100, 112, 125, 137, 150, 162, 175, 187,
    199, 212, 224, 236, 248, 260, 273, 285, 297, 309, 321, 333, 344, 356, 368, 380,
    391, 403, 414, 426, 437, 449, 460, 471, 482, 493, 504, 515, 526, 537, 547, 558,
    568, 579, 589, 599, 609, 620, 629, 639, 649, 659, 668, 678, 687, 696, 706, 715,
    724, 732, 741, 750, 758, 767, 775, 783, 791, 799, 807, 814, 822, 829, 837, 844,
    851, 858, 865, 871, 878, 884, 890, 897, 903, 908, 914, 920, 925, 930, 936, 941,
    946, 950, 955, 959, 964, 968, 972, 976, 979, 983, 986, 990, 993, 996, 999, 1001,
    1004, 1006, 1008, 1010, 1012, 1014, 1016, 1017, 1019, 1020, 1021, 1022, 1022, 1023, 1023, 1023,
    1024, 1023, 1023, 1023, 1022, 1022, 1021, 1020, 1019, 1017, 1016, 1014, 1012, 1010, 1008, 1006,
    1004, 1001, 999, 996, 993, 990, 986, 983, 979, 976, 972, 968, 964, 959, 955, 950,
    946, 941, 936, 930, 925, 920, 914, 908, 903, 897, 890, 884, 878, 871, 865, 858,
    851, 844, 837, 829, 822, 814, 807, 799, 791, 783, 775, 767, 758, 750, 741, 732,
    724, 715, 706, 696, 687, 678, 668, 659, 649, 639, 629, 620, 609, 599, 589, 579,
    568, 558, 547, 537, 526, 515, 504, 493, 482, 471, 460, 449, 437, 426, 414, 403,
    391, 380, 368, 356, 344, 333, 321, 309, 297, 285, 273, 260, 248, 236, 224, 212,
    199, 187, 175, 162, 150, 137, 125, 112, 100, 87, 75, 62, 50, 37, 25, 12,
    0, -12, -25, -37, -50, -62, -75, -87, -100, -112, -125, -137, -150, -162, -175, -187,
    -199, -212, -224, -236, -248, -260, -273, -285, -297, -309, -321, -333, -344, -356, -368, -380,
    -391, -403, -414, -426, -437, -449, -460, -471, -482, -493, -504, -515, -526, -537, -547, -558,
    -568, -579, -589, -599, -609, -620, -629, -639, -649, -659, -668, -678, -687, -696, -706, -715,
    -724, -732, -741, -750, -758, -767, -775, -783, -791, -799, -807, -814, -822, -829, -837, -844,
    -851, -858, -865, -871, -878, -884, -890, -897, -903, -908, -914, -920, -925, -930, -936, -941,
    -946, -950, -955, -959, -964, -968, -972, -976, -979, -983, -986, -990, -993, -996, -999, -1001,
    -1004, -1006, -1008, -1010, -1012, -1014, -1016, -1017, -1019, -1020, -1021, -1022, -1022, -1023, -1023, -1023,
    -1024, -1023, -1023, -1023, -1022, -1022, -1021, -1020, -1019, -1017, -1016, -1014, -1012, -1010, -1008, -1006,
    -1004, -1001, -999, -996, -993, -990, -986, -983, -979, -976, -972, -968, -964, -959, -955, -950,
    -946, -941, -936, -930, -925, -920, -914, -908, -903, -897, -890, -884, -878, -871, -865, -858,
    -851, -844, -837, -829, -822, -814, -807, -799, -791, -783, -775, -767, -758, -750, -741, -732,
    -724, -715, -706, -696, -687, -678, -668, -659, -649, -639, -629, -620, -609, -599, -589, -579,
    -568, -558, -547, -537, -526, -515, -504, -493, -482, -471, -460, -449, -437, -426, -414, -403,
    -391, -380, -368, -356, -344, -333, -321, -309, -297, -285, -273, -260, -248, -236, -224, -212,
    -199, -187, -175, -162, -150, -137, -125, -112, -100, -87, -75, -62, -50, -37, -25, -12
};

namespace {

// Cosine is sine a quarter turn ahead; derived so the two can never disagree.
constexpr std::array<int32_t, SINE_STEPS> quarter_turn_ahead(const std::array<int32_t, SINE_STEPS>& sine)
{
    std::array<int32_t, SINE_STEPS> out{};
    for (int i = 0; i < SINE_STEPS; i++)
        out[i] = sine[(i + SINE_STEPS / 4) % SINE_STEPS];
    return out;
}

} // namespace

// Being constexpr, the table is built during compilation, so it is filled before any code, the
// title scroller included, can read it.
constexpr std::array<int32_t, SINE_STEPS> cosine_table = quarter_turn_ahead(sine_table);

namespace {

constexpr int INTRO_TRACK = 0;
// The lettering moves 4 pixels left per frame from here: a centre of 60 would be reached after
// (360 - 60) / 4 = 75 frames.
constexpr int LETTERING_START_X = 360;
// Row the lettering's bottom edge rests on; its top is this minus its height.
constexpr int LETTERING_BOTTOM = 180;
constexpr int LETTERING_STEP = 4;
constexpr int MASCOT_CENTRE_X = 160;
constexpr int MASCOT_CENTRE_Y = 100;

// Kept at file scope for run_sequence; intro_run loads both and leaves them null afterwards.
SDL_Surface* mascot;
SDL_Surface* lettering;

SDL_Surface* load_logo(const char* path)
{
    SDL_Surface* picture = load_picture(path);
    set_magenta_key(picture, SDL_SRCALPHA);
    return picture_in_display_format(picture);
}

// Taking the pointer by reference lets it be reset to null, so freeing a logo that failed to load,
// or freeing twice, does nothing.
void free_logo(SDL_Surface*& picture)
{
    if (picture)
        SDL_FreeSurface(picture);
    picture = nullptr;
}

// Each frame erases only the rectangles drawn the frame before rather than the whole screen.
void fill_black(int x, int y, int w, int h)
{
    // Rectangles here never leave the 16-bit range of the library's
    // coordinates: the pictures are on or near the screen.
    SDL_Rect r = {(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
    SDL_FillRect(screen, &r, SDL_MapRGB(screen->format, 0, 0, 0));
}

bool tune_loaded()
{
    // With the intro track absent the tune-end test never fires, so only START or SELECT after
    // arrival, or a quit, ends the sequence.
    return music_data[INTRO_TRACK] != nullptr;
}

void run_sequence()
{
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    int lettering_x = LETTERING_START_X;
    int angle = 0;
    int mascot_x = 0;
    int mascot_y = 0;
    // The x at which the lettering is horizontally centred; the shift halves the free width.
    const int centre = (SCREEN_W - lettering->w) >> 1;
    const int lettering_y = LETTERING_BOTTOM - lettering->h;
    pacing_reset();
    for (;;) {
        int bits = poll_screen_events();
        bool quit_seen = bits & BUTTON_QUIT;
        // Two steps per frame over a 512-step turn give one horizontal swing every 256 frames; the
        // vertical uses 3 * angle, three swings per horizontal one, tracing the looping path.
        angle += 2;
        // Tested before this frame's move, so START and SELECT count only from the frame after the
        // lettering lands.
        bool arrived = centre >= lettering_x;
        bool finished = arrived && ((bits & (BUTTON_START | BUTTON_SELECT)) || (tune_loaded() && !music_is_playing()));
        // poll_screen_events has just latched any window close, so the sequence leaves here
        // without drawing another frame.
        if (game.quit_requested)
            return;

        // These erase at last frame's positions; on the first frame that is a corner at 0, 0 which
        // is already black.
        fill_black(mascot_x, mascot_y, mascot->w, mascot->h);
        fill_black(lettering_x, lettering_y, lettering->w, lettering->h);
        // The table's plus or minus 1024 shifted right by 7 gives an offset of about 8 pixels
        // either way; masking with SINE_STEPS - 1 wraps the index because 512 is a power of two.
        mascot_x = MASCOT_CENTRE_X - (mascot->w >> 1) + (cosine_table[angle & (SINE_STEPS - 1)] >> 7);
        mascot_y = MASCOT_CENTRE_Y - (mascot->h >> 1) + (sine_table[(3 * angle) & (SINE_STEPS - 1)] >> 7);
        blit_region(screen, mascot_x, mascot_y, mascot->w, mascot->h, mascot, 0, 0, mascot->w, mascot->h);
        if (centre < lettering_x) {
            lettering_x -= LETTERING_STEP;
            // A lettering whose travel is not a multiple of the step never
            // lands exactly and so never starts the tune; the sequence then
            // ends one frame after it stops, as the tune "has played".
            if (lettering_x == centre && tune_loaded())
                music_start(INTRO_TRACK, 1);
        }
        blit_region(screen, lettering_x, lettering_y, lettering->w, lettering->h, lettering, 0, 0, lettering->w,
                    lettering->h);
        present_frame(screen);
        pacing_end_frame();
        if (finished || quit_seen)
            return;
    }
}

} // namespace

void intro_run()
{
    mascot = load_logo("gfx/qs-sage.bmp");
    lettering = load_logo("gfx/qs-logo.bmp");
    // Without either logo there is nothing worth showing: skip to the menu.
    if (mascot && lettering && screen)
        run_sequence();
    // Both logos are freed and the music stopped on every way out, also when a logo or the screen
    // was missing.
    free_logo(mascot);
    free_logo(lettering);
    music_stop();
}
