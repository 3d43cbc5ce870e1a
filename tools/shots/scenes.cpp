#include "scenes.h"

#include "walker.h"

#include "editor.h"

#include "data/highscore.h"
#include "core/game_state.h"
#include "game/debug_select.h"
#include "game/field.h"
#include "game/field_draw.h"
#include "game/level.h"
#include "game/level_loop.h"
#include "game/level_screens.h"
#include "game/level_text.h"
#include "game/pause_menu.h"
#include "menu/credits.h"
#include "menu/highscores.h"
#include "menu/intro.h"
#include "menu/main_menu.h"
#include "menu/password_screen.h"
#include "menu/settings_menu.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "video/display.h"
#include "video/pictures.h"
#include "video/screenshot.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Every scene starts from the same random numbers, so a run gives the same
// pictures as the last one unless the game itself changed.
constexpr unsigned SEED = 2026;

std::string out_dir;
int failures = 0;
int polls = 0;
std::function<void(int)> script;

// No scene needs more than half a minute of frames; one that does has lost
// its way and is closed rather than left running.
constexpr int POLL_LIMIT = 900;

void on_poll(void*)
{
    polls++;
    if (polls == POLL_LIMIT) {
        fprintf(stderr, "vorp-shots: a scene ran %d frames without finishing\n", POLL_LIMIT);
        failures++;
        headless_push_quit();
        return;
    }
    if (script)
        script(polls);
}

// `screen` at the start of a poll still holds the frame drawn before it.
void save(const char* name)
{
    std::string path = out_dir + "/" + name + ".png";
    if (!save_surface_png(screen, path.c_str())) {
        fprintf(stderr, "vorp-shots: cannot write %s\n", path.c_str());
        failures++;
    }
}

void drain_events()
{
    SDL_Event e;
    while (plat_poll_event(&e)) {
    }
}

// Runs one screen under a script that gets the 1-based poll number, then
// clears what the scene leaves behind: the close request that ended it,
// held keys and unread events.
void shoot(std::function<void(int)> steps, const std::function<void()>& run_screen)
{
    srand(SEED);
    script = std::move(steps);
    polls = 0;
    game.quit_requested = 0;
    run_screen();
    script = nullptr;
    game.quit_requested = 0;
    headless_release_all_keys();
    drain_events();
}

// A script that saves at poll `at` and closes the screen right after.
std::function<void(int)> save_at(int at, const char* name)
{
    return [at, name](int poll) {
        if (poll == at) {
            save(name);
            headless_push_quit();
        }
    };
}

void use_picture_set(int scheme)
{
    gfx_scheme = scheme;
    load_screen_pictures(false);
}

// Where the levels do not exist yet, one field with every kind of tile. The
// walk from S leaves two single tiles crumbling, then cracks the doubles.
const char* const SHOWCASE =
    "# Showcase\n"
    "....................\n"
    "..OOOOOO....####....\n"
    "..O....O....#..#....\n"
    "..O.oooOooo.#..#.T..\n"
    "..O.o..O..o.####.o..\n"
    "..ooSOOO..o......o..\n"
    "....o..|..o..>>>>o..\n"
    "....o..|..oooooo.o..\n"
    "..T.o..|.......v.o..\n"
    "..o.oooo--------oo..\n"
    "..oooo.....^.....o..\n"
    "...........oooooooo.\n";

bool field_has_tiles()
{
    for (int col = 1; col <= LEVEL_COLS; col++)
        for (int row = 1; row <= LEVEL_ROWS; row++)
            if (field_cell(col, row).state != EMPTY)
                return true;
    return false;
}

// A game in progress at `level`, its field loaded and its hero placed.
void prepare_level(int level, int classic)
{
    game_state_reset();
    use_picture_set(0);
    game.classic_mode = classic;
    game.last_level = classic ? 32 : 48;
    game.level = level;
    game.lives = 3;
    game.score = 150 * (level - 1) + 37;
    srand(SEED);
    load_level(level, classic);
    if (!field_has_tiles()) {
        LevelText text;
        std::string error;
        if (level_from_text(SHOWCASE, text, error))
            load_level_bytes(text.vrl.data(), (int)text.vrl.size());
        else
            fprintf(stderr, "vorp-shots: showcase level: %s\n", error.c_str());
    }
    if (classic)
        pic_tiles = pic_tiles0;
    else
        pic_tiles = level > game.last_level / 2 ? pic_tiles2 : pic_tiles1;
    place_hero();
    reset_animations();
    pick_background();
    // Scroll and shimmer carry over between levels; start each scene alike
    // so a change to one scene leaves the others' pictures as they were.
    bg_x = bg_y = 0;
    tile_anim = 0;
}

// A level played for a few steps; optionally its start screen first and
// the fall into a hole after.
void shoot_level(int level, int classic, const char* play_name, const char* start_name, const char* fell_name)
{
    prepare_level(level, classic);
    Walk walk;
    walk_begin(walk);
    level_frame_begin = walk_frame_begin;
    level_frame_done = walk_frame_done;
    shoot(
        [&](int poll) {
            if (!walk_in_play()) {
                // The start screen: its third frame shows the blinking text.
                if (poll == 3) {
                    if (start_name)
                        save(start_name);
                    headless_key_press((SDLKey)key_binding[BIND_START]);
                }
                return;
            }
            switch (walk_step(walk, fell_name != nullptr)) {
            case WALK_SHOW_PLAY:
                save(play_name);
                if (!fell_name)
                    headless_push_quit();
                break;
            case WALK_SHOW_END:
                save(fell_name);
                headless_push_quit();
                break;
            case WALK_STUCK:
                fprintf(stderr, "vorp-shots: the walk on level %d went wrong\n", level);
                failures++;
                headless_push_quit();
                break;
            default:
                break;
            }
        },
        run_level);
    level_frame_begin = nullptr;
    level_frame_done = nullptr;
}

// The in-level screens over a field that has been played on.
void shoot_level_screens()
{
    prepare_level(20, 0);
    Walk walk;
    walk_begin(walk);
    for (int i = 0; i < 40; i++)
        walk_offline(walk);
    summary.time_left = 0;
    shoot(save_at(3, "time-up"), [] { level_screen(TIME_UP); });

    // Done: every breakable tile gone, the hero back on his start.
    prepare_level(20, 0);
    for (int col = 1; col <= LEVEL_COLS; col++)
        for (int row = 1; row <= LEVEL_ROWS; row++) {
            Cell& c = field_cell(col, row);
            if (c.state == SINGLE || c.state == DOUBLE)
                c = Cell{2, 3, 0, 0, EMPTY, 0};
        }
    summary.tiles_left = 0;
    summary.time_left = 41;
    game.flawless = 1;
    shoot(save_at(3, "level-done"), [] { level_screen(LEVEL_DONE); });

    prepare_level(48, 0);
    shoot(save_at(3, "ending"), [] { level_screen(LEVEL_DONE); });

    prepare_level(20, 0);
    game.lives = 0;
    shoot(save_at(3, "continue"), [] { level_screen(CONTINUE); });

    prepare_level(20, 0);
    shoot(save_at(3, "pause"), [] { pause_menu(); });

    prepare_level(12, 0);
    shoot(
        [](int poll) {
            if (poll >= 2 && poll <= 12)
                headless_set_key_held(SDLK_UP, true);
            if (poll == 13)
                headless_set_key_held(SDLK_UP, false);
            if (poll == 15) {
                save("level-select");
                headless_push_quit();
            }
        },
        debug_level_select);
}

// Keys pressed one per frame from poll `first` on.
std::function<void(int)> typing(int first, const char* keys, int save_poll, const char* name)
{
    std::string text = keys;
    return [first, text, save_poll, name](int poll) {
        int i = poll - first;
        if (i >= 0 && i < (int)text.size())
            headless_key_press((SDLKey)text[i]);
        if (poll == save_poll) {
            save(name);
            headless_push_quit();
        }
    };
}

void shoot_front_end()
{
    game_state_reset();
    use_picture_set(0);
    // The lettering arrives within 90 frames whatever its width.
    shoot(save_at(100, "intro"), intro_run);
    // The first heading just below the top of the band.
    shoot(save_at(56, "credits"), credits_scroll);
    for (int scheme = 0; scheme < 3; scheme++) {
        use_picture_set(scheme);
        static const char* const NAMES[3] = {"title-1", "title-2", "title-3"};
        // Late enough for the scroller's text to cross the whole width.
        shoot(save_at(scheme == 0 ? 420 : 40, NAMES[scheme]), main_menu);
    }
    use_picture_set(0);

    // A level's password typed, not yet confirmed.
    shoot(typing(2, "fiyj", 9, "password"), password_screen);
    shoot(
        [](int poll) {
            if (poll == 2 || poll == 3)
                headless_key_press(SDLK_DOWN);
            if (poll == 5) {
                save("settings");
                headless_push_quit();
            }
        },
        settings_menu);
    shoot(save_at(4, "controls"), controls_menu);

    srand(SEED);
    highscore_defaults();
    shoot(save_at(12, "highscores"), highscore_show);
    highscores[1].score = 4711;
    shoot(typing(2, "edr", 9, "name-entry"), [] { highscore_name_entry(1); });
    srand(SEED);
    highscore_defaults();
}

// The level editor on a shipped level, once the verdict is in.
void shoot_editor()
{
    const std::string path = std::string(VORP_SOURCE_DIR) + "/assets/levels/normal/016.txt";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EditModel model;
    std::string error;
    if (!in || !edit_load_text(model, text.str(), error)) {
        fprintf(stderr, "vorp-shots: cannot open %s %s\n", path.c_str(), error.c_str());
        failures++;
        return;
    }
    model.path = "016.txt";
    model.cursor_col = 9;
    model.cursor_row = 6;
    static int ready_at;
    static bool taken;
    ready_at = 0;
    taken = false;
    shoot(
        [](int poll) {
            if (!ready_at && editor_view().verdict_ready)
                ready_at = poll;
            // The verdict comes from a worker thread, so the frame it lands
            // on varies; the picture is taken at the same point of the
            // cursor's blink every time.
            if (ready_at && !taken && poll >= ready_at + 2 && editor_view().frames % 16 == 4) {
                taken = true;
                save("editor");
                SDL_Event e{};
                e.type = SDL_KEYDOWN;
                e.key.keysym.sym = SDLK_ESCAPE;
                headless_push_event(e);
            }
        },
        [&] { run_editor(model, VerdictBudget{}); });
}

} // namespace

int shoot_all_screens(const std::string& dir)
{
    out_dir = dir;
    failures = 0;
    headless_set_frame_hook(on_poll, nullptr);

    shoot_front_end();
    shoot_level(23, 0, "play-tiles-1", "level-start", "fell");
    shoot_level(30, 0, "play-tiles-2", nullptr, nullptr);
    shoot_level(21, 1, "play-classic", nullptr, nullptr);
    shoot_level_screens();
    shoot_editor();

    headless_set_frame_hook(nullptr, nullptr);
    game_state_reset();
    return failures;
}
