// vorp-shots OUT-DIR
// Runs the game's own screens headless with scripted input and saves what
// the player would see as PNG files: the pictures checked in their places.
#include "data/highscore.h"
#include "frame/game_state.h"
#include "game/field.h"
#include "game/field_draw.h"
#include "game/level.h"
#include "game/level_loop.h"
#include "game/level_screens.h"
#include "game/level_text.h"
#include "game/pause_menu.h"
#include "menu/credits.h"
#include "menu/highscores.h"
#include "menu/main_menu.h"
#include "menu/password_screen.h"
#include "menu/settings_menu.h"
#include "video/display.h"
#include "video/headless.h"
#include "video/input.h"
#include "video/intro.h"
#include "video/pictures.h"
#include "video/platform.h"
#include "video/screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace {

// out_dir is set once by main and is read by every save step. polls counts frame-hook calls since
// the last shoot. all_saved turns false on any failed write and decides the exit status.
std::string out_dir;
int polls = 0;
bool all_saved = true;
// What happens at the start of the n-th poll of the running screen: the
// screen then still shows the frame drawn just before.
std::map<int, std::function<void()>> script;

// Installed as the headless frame hook. Because the counter is incremented before the lookup, the
// first poll of a screen runs script step 1.
void on_poll(void*)
{
    polls++;
    auto step = script.find(polls);
    if (step != script.end())
        step->second();
}

// The name is captured by value, so the path is built only when the step runs.
std::function<void()> save(const std::string& name)
{
    return [name] {
        std::string path = out_dir + "/" + name + ".png";
        if (!save_surface_png(screen, path.c_str())) {
            fprintf(stderr, "vorp-shots: cannot write %s\n", path.c_str());
            all_saved = false;
        }
    };
}

std::function<void()> key(SDLKey k)
{
    return [k] { headless_key_press(k); };
}

std::function<void()> quit()
{
    return [] { headless_push_quit(); };
}

// Runs one screen under a script, then clears the close request it ends with.
void shoot(std::map<int, std::function<void()>> steps, const std::function<void()>& screen_loop)
{
    script = std::move(steps);
    polls = 0;
    screen_loop();
    game.quit_requested = 0;
    headless_release_all_keys();
}

// The pictures are reloaded after gfx_scheme changes, so the next screen draws with that scheme's
// set.
void set_scheme(int scheme)
{
    gfx_scheme = scheme;
    load_screen_pictures(false);
}

// Every kind of tile in one field, so each sheet shows all its states.
const char* const SHOWCASE =
    "# showcase\n"
    "....................\n"
    "..ooooOOOO####......\n"
    "..o.......|...#.....\n"
    "..o..T....|...#>>o..\n"
    "..oo-----Soooooo.o..\n"
    "...o......|.......o.\n"
    "...oooo...|...T...o.\n"
    ".......^..ooooooooo.\n"
    ".......o............\n"
    "..OOOOOo<<<<........\n";

// Every shot plays the showcase field, whatever the level number. If parsing fails, the error is
// only printed and setup continues. The tile sheet depends on the mode and level: classic always
// uses pic_tiles0, and otherwise levels up to last_level / 2 use pic_tiles1 and later ones
// pic_tiles2, so level 5 of 48 gets sheet 1 and level 31 gets sheet 2.
void ready_level(int level, int classic)
{
    game_state_reset();
    game.classic_mode = classic;
    game.last_level = classic ? 32 : 48;
    game.level = level;
    game.lives = 3;
    LevelText text;
    std::string error;
    if (level_from_text(SHOWCASE, text, error))
        load_level_bytes(text.vrl.data(), static_cast<int>(text.vrl.size()));
    else
        fprintf(stderr, "vorp-shots: %s\n", error.c_str());
    pic_tiles = classic ? pic_tiles0 : level <= game.last_level / 2 ? pic_tiles1 : pic_tiles2;
    place_hero();
    pick_background();
    reset_animations();
}

std::function<void()> hold(SDLKey k, bool held)
{
    return [k, held] { headless_set_key_held(k, held); };
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: vorp-shots OUT-DIR\n");
        return 2;
    }
    out_dir = argv[1];
    input_defaults();
    if (!headless_display_start()) {
        fprintf(stderr, "vorp-shots: no headless display\n");
        return 1;
    }
    headless_set_frame_hook(on_poll, nullptr);
    game_state_reset();

    shoot({{90, save("intro")}, {91, quit()}}, intro_run);
    shoot({{70, save("credits")}, {71, quit()}}, credits_scroll);
    for (int scheme = 0; scheme < 3; scheme++) {
        set_scheme(scheme);
        std::string name = "title-" + std::to_string(scheme + 1);
        shoot({{40, save(name)}, {41, quit()}}, main_menu);
    }
    set_scheme(0);

    // A level in each tile sheet, with its start screen before it.
    struct LevelShot {
        int level, classic;
        const char* name;
    };
    // There is one run per tile sheet, with the sheet chosen by ready_level from the level number
    // and the classic flag.
    for (LevelShot s : {LevelShot{5, 0, "level-tiles-1"}, LevelShot{31, 0, "level-tiles-2"},
                        LevelShot{5, 1, "level-tiles-0"}}) {
        ready_level(s.level, s.classic);
        // The start screen looks the same before every level; one is enough.
        auto start = s.level == 5 && !s.classic ? save("level-start") : [] {};
        // Poll 3 saves the start screen, if it is wanted, and poll 4 presses Return to leave it.
        // Right is held from poll 10 to 24 so the hero has moved by poll 30, when the field is
        // saved.
        shoot({{3, start}, {4, key(SDLK_RETURN)}, {10, hold(SDLK_RIGHT, true)}, {24, hold(SDLK_RIGHT, false)},
               {30, save(s.name)}, {31, quit()}},
              run_level);
    }

    ready_level(7, 0);
    fall_frame = 0;
    shoot({{7, save("fell")}, {8, quit()}}, [] { level_screen(FELL); });
    ready_level(7, 0);
    shoot({{3, save("time-up")}, {4, quit()}}, [] { level_screen(TIME_UP); });
    ready_level(7, 0);
    game.flawless = 1;
    shoot({{3, save("level-done")}, {4, quit()}}, [] { level_screen(LEVEL_DONE); });
    // Level 48 equals last_level outside classic mode, and its LEVEL_DONE screen is saved as the
    // ending.
    ready_level(48, 0);
    shoot({{3, save("ending")}, {4, quit()}}, [] { level_screen(LEVEL_DONE); });
    ready_level(7, 0);
    game.continue_asked = 1;
    shoot({{3, key(SDLK_DOWN)}, {5, save("continue")}, {6, quit()}}, [] { level_screen(CONTINUE); });
    ready_level(9, 0);
    shoot({{3, key(SDLK_RIGHT)}, {5, save("pause")}, {6, quit()}}, [] { pause_menu(); });

    game_state_reset();
    // Seeding rand fixes any random choices the following screens make, so repeated runs give the
    // same pictures. The high scores are reset to their defaults so the table and name entry show
    // known contents.
    srand(7);
    highscore_defaults();
    shoot({{2, key(SDLK_k)}, {3, key(SDLK_a)}, {6, save("password")}, {7, quit()}}, password_screen);
    shoot({{4, save("settings")}, {5, quit()}}, settings_menu);
    shoot({{4, save("controls")}, {5, quit()}}, controls_menu);
    shoot({{20, save("highscores")}, {21, quit()}}, highscore_show);
    shoot({{2, key(SDLK_v)}, {3, key(SDLK_o)}, {6, save("name-entry")}, {7, quit()}},
          [] { highscore_name_entry(0); });

    // The hook is removed before the display stops. The exit status is 1 if any picture failed to
    // save.
    headless_set_frame_hook(nullptr, nullptr);
    headless_display_stop();
    return all_saved ? 0 : 1;
}
