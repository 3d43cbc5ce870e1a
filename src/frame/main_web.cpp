// The browser build's entry point: the same game, its files kept in the
// page's persistent storage. There are no signals to catch in a page, and
// the data is where the page put it (/data, beside the working directory).
#include "core/game_state.h"
#include "frame/storage_web.h"
#include "frame/main_loop.h"
#include "game/field.h"
#include "video/platform_web.h"

#include <emscripten.h>

namespace {

// What the page can see of the game: the level, the lives and whether the
// hero is walking (its test waits for him between key presses).
EM_JS(void, publish_status, (int level, int lives, int walking), {
    Module.gameLevel = level;
    Module.gameLives = lives;
    Module.heroWalking = walking;
});

void on_frame_done()
{
    storage_frame_done();
    publish_status(game.level, game.lives, hero.moving != DIR_NONE);
}

} // namespace

int main(int argc, char** argv)
{
    storage_open();
    web_set_frame_done_hook(on_frame_done);
    // A page has no process to end, and Escape in the main menu is a reflex
    // in a browser. Leaving the game (EXIT, or Escape there) saves as on the
    // desktop, then the game starts again from its intro in the same page.
    for (;;) {
        game_state_reset();
        if (vorp_main(argc, argv, default_main_loop_ops()) != 0)
            return 1;   // no display: nothing to start again
        storage_save_now();
    }
}
