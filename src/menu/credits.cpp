// The credits roll up through the lower part of the title picture once at
// start-up; UP, SELECT or START cut them short.
#include "menu/credits.h"

#include "game/screen_events.h"
#include "platform/input.h"
#include "video/display.h"
#include "video/pictures.h"
#include "video/text.h"

namespace {

constexpr int FIRST_Y = 224;
constexpr int LAST_Y = -464;
constexpr int SPEED = 2;
constexpr int LINE_GAP = 24;
constexpr int TEXT_X = 8;
constexpr int BAND_TOP = 108;   // text shows only below this row

struct CreditLine {
    bool heading;   // medium font; names are in the small one
    const char* text;
};

// Our studio, nicknames and all.
const char NAME_A[] = "tomas -brick- vandermeer~";
const char NAME_B[] = "ada -loop- kristensen~";
const char NAME_C[] = "mira -inkpot- salonen~";
const char NAME_D[] = "jonah -dither- okafor~";
const char NAME_E[] = "lena -tilde- varga~";
const char NAME_F[] = "bruno -hue- castellano~";
const char NAME_G[] = "felix -tracker- lindqvist~";
const char NAME_H[] = "noor -beep- haddad~";
const char NAME_I[] = "otto -maze- brandt~";
const char NAME_J[] = "sanna -crumble- aho~";

const CreditLine CREDITS[] = {
    {true, "CODE:~"},          {false, NAME_A}, {false, NAME_B}, {true, "CHARACTER DESIGN:~"},
    {false, NAME_C},           {true, "GRAPHICS:~"}, {false, NAME_D}, {false, NAME_C},
    {false, NAME_E},           {false, NAME_F}, {true, "FONTS:~"}, {false, "unknown~"},
    {true, "MUSIC:~"},         {false, NAME_G}, {false, NAME_H}, {true, "SFX:~"},
    {false, NAME_H},           {true, "LEVELS:~"}, {false, NAME_I}, {false, NAME_J},
    {true, "PROJECT MANAGEMENT:~"}, {false, NAME_I},
};

} // namespace

void credits_scroll()
{
    pacing_reset();
    int y = FIRST_Y;
    for (;;) {
        int flags = poll_screen_events();
        bool stop = flags & (BUTTON_QUIT | BUTTON_UP | BUTTON_SELECT | BUTTON_START);
        blit_region(screen, 0, BAND_TOP, SCREEN_W, SCREEN_H - BAND_TOP, pic_title, 0, BAND_TOP, SCREEN_W,
                    SCREEN_H - BAND_TOP);
        int line_y = y;
        for (const CreditLine& line : CREDITS) {
            if (line.heading)
                draw_text_medium(screen, TEXT_X, line_y, line.text);
            else
                draw_text_small(screen, TEXT_X, line_y, line.text);
            line_y += LINE_GAP;
        }
        // The top of the picture covers whatever text rose above the band.
        blit_region(screen, 0, 0, SCREEN_W, BAND_TOP, pic_title, 0, 0, SCREEN_W, BAND_TOP);
        present_frame(screen);
        pacing_end_frame();
        if (y == LAST_Y || stop)
            return;
        y -= SPEED;
    }
}
