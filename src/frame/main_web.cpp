// The browser build's entry point: the same game, its files kept in the
// page's persistent storage. There are no signals to catch in a page, and
// the data is where the page put it (/data, beside the working directory).
#include "core/game_state.h"
#include "frame/storage_web.h"
#include "frame/main_loop.h"
#include "frame/shared_verdict.h"
#include "game/field.h"
#include "game/level_loop.h"
#include "game/replay.h"
#include "game/shared_level.h"
#include "platform/platform_web.h"

#include <emscripten.h>

namespace {

// What the page can see of the game: the level, the lives and whether the
// hero is walking (its test waits for him between key presses).
EM_JS(void, publish_status, (int level, int lives, int walking), {
    Module.gameLevel = level;
    Module.gameLives = lives;
    Module.heroWalking = walking;
});

// What the page tells of a shared level (#level=...): its name and the
// solver's line, both also on its start screen.
EM_JS(void, publish_shared_level, (const char* name, const char* verdict), {
    Module.sharedLevel = { name: UTF8ToString(name), verdict: UTF8ToString(verdict) };
});

// Play frames so far, so the page's test knows when a level is in play.
EM_JS(void, count_play_frame, (), {
    Module.playFrames = (Module.playFrames || 0) + 1;
});

void on_frame_done()
{
    storage_frame_done();
    publish_status(game.level, game.lives, hero.moving != DIR_NONE);
    static bool shared_published = false;
    if (shared_level.active && !shared_published) {
        publish_shared_level(shared_level.name.c_str(), shared_level.verdict.c_str());
        shared_published = true;
    }
}

} // namespace

int main(int argc, char** argv)
{
    storage_open();
    web_set_frame_done_hook(on_frame_done);
    // The page's thread is the game's, so the solver runs on it, within
    // its time limit, before a shared level's start screen.
    shared_level_judge = shared_level_verdict;
    level_frame_begin = count_play_frame;
    replay_saved_hook = storage_files_written;
    // A page has no process to end, and Escape in the main menu is a reflex
    // in a browser. Leaving the game (EXIT, or Escape there) saves as on the
    // desktop, then the game starts again from its intro in the same page.
    for (;;) {
        game_state_reset();
        if (vorp_main(argc, argv, default_main_loop_ops()) != 0) {
            // It could not start (no display, or a link's code or replay
            // refused): starting again would fail the same way, so the
            // page is told and says why.
            EM_ASM({
                if (Module.onGameEnded)
                    Module.onGameEnded();
            });
            return 1;
        }
        storage_save_now();
    }
}
