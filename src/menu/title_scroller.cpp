// The wobbling scroller along the bottom of the title screen. Its place in
// the text carries on from one screen to the next, so it runs on unbroken
// between the title menu and the highscore table.
#include "menu/title_scroller.h"

#include "menu/intro.h"
#include "video/display.h"
#include "video/pictures.h"
#include "video/text.h"

#include <cstring>

const char scroller_text[] =
    "                                        "
    "welcome to vorp! guide the little hero across the floating tiles high above the void. "
    "every tile you step off crumbles away behind you, so think before you hop. "
    "cracked tiles hold for one more visit, arrows push you on whether you like it or not, "
    "and the two ends of a teleport swap you across the field in a blink. "
    "stand still too long on a weak tile and it gives way under your feet! "
    "clear every breakable tile before the clock runs out to win the level. "
    "from the second level on you get a four-letter password: write it down, "
    "then come back later through the password item, or simply choose continue. "
    "press left or right on run vorp to change the look of the game. "
    "all of this was made by a tiny studio fuelled by tea, biscuits and far too many late evenings. "
    "thanks for playing, and greetings to everyone who tested the levels and fell off them for us. "
    "keep your balance and have fun!"
    "           ~";

namespace {

// Scroller state lives for the whole run and is shared with the table.
int scroll_pos = 0;
int wobble_index = 0;
int scroller_y = 224;

constexpr int SCROLLER_BASE_Y = 223;

} // namespace

void title_scroller()
{
    for (int x = 0; x < SCREEN_W; x += 16)
        blit_region(screen, x, scroller_y - 2, 16, 12, pic_texture, 512, 0, 16, 12);
    draw_text_small(screen, -(scroll_pos % 8), scroller_y, scroller_text + scroll_pos / 8);
    wobble_index += 8;
    if (wobble_index >= SINE_STEPS)
        wobble_index = 0;
    scroller_y = SCROLLER_BASE_Y + (sine_table[wobble_index] >> 7);
    scroll_pos++;
    if (scroll_pos / 8 == (int)strlen(scroller_text))
        scroll_pos = 0;
}
