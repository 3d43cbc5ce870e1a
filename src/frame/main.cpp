#include "frame/main_loop.h"
#include "video/platform.h"

int main(int argc, char** argv)
{
    // Ctrl+C and logout end the game through the orderly shutdown, so the
    // settings and highscores are still written.
    plat_install_signal_handlers();
    return vorp_main(argc, argv, default_main_loop_ops());
}
