#include "data/data_search.h"
#include "frame/command_line.h"
#include "frame/main_loop.h"
#include "frame/shared_verdict.h"
#include "game/shared_level.h"
#include "video/platform.h"

#include <cstdio>

int main(int argc, char** argv)
{
    CommandLine line = parse_command_line(argc, argv);
    if (line.help) {
        print_usage(stdout);
        return 0;
    }
    if (line.version) {
        printf("Vorp %s\n", VORP_VERSION);
        return 0;
    }
    if (!locate_game_files())
        return 1;
    // Ctrl+C and logout end the game through the orderly shutdown, so the
    // settings and highscores are still written.
    plat_install_signal_handlers();
    shared_level_judge = shared_level_verdict;
    return vorp_main(argc, argv, default_main_loop_ops());
}
