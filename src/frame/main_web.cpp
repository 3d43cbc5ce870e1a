// The browser build's entry point: the same game, its files kept in the
// page's persistent storage. There are no signals to catch in a page.
#include "data/storage_web.h"
#include "frame/main_loop.h"

#include <emscripten.h>

int main(int argc, char** argv)
{
    storage_open();
    int status = vorp_main(argc, argv, default_main_loop_ops());
    // EXIT in the menu: the page stays, so it says what happened.
    EM_ASM({
        if (Module.onGameEnded)
            Module.onGameEnded();
    });
    return status;
}
