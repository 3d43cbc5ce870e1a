#include "data/data_search.h"
#include "frame/command_line.h"
#include "frame/main_loop.h"
#include "frame/shared_verdict.h"
#include "game/level_pack.h"
#include "game/shared_level.h"
#include "platform/platform.h"

#include "solver.h"

#include <unistd.h>

#include <cstdio>

namespace {

// A custom pack's levels are looked at by the level solver before play, so
// that a level without a route is named at start. The solver is a tool of
// its own built on the rules alone; the entry point links it and hands it
// to the pack here, which keeps the game's floors free of it. The look is
// short: a level it cannot decide in time counts as fine.
constexpr double ROUTE_SECONDS_PER_LEVEL = 0.25;
constexpr double ROUTE_SECONDS_IN_ALL = 2.0;

std::string pack_level_route_problem(const std::vector<uint8_t>& level)
{
    static double spent = 0;
    if (spent >= ROUTE_SECONDS_IN_ALL)
        return "";
    SolveOptions options;
    options.time_limit_s = ROUTE_SECONDS_PER_LEVEL;
    SolveResult result = solve_level(level.data(), (int)level.size(), options);
    spent += result.elapsed_s;
    return result.status == SOLVE_UNSOLVABLE ? result.message : "";
}

// The end of the process once the game has shut down. By then the
// highscores and settings are written (and synced), the window is closed
// and the sound device is silenced, its callback stopped for good; what
// remains is the device itself and its audio thread, which the 1.2
// compatibility library keeps calling into (SDL 2 runs the thread; the
// compatibility layer's callback keeps filling silence). exit() would run
// the exit handlers and library destructors while that thread runs, and
// the compatibility layer's destructor unloads SDL 2 and clears the
// function pointers its callback calls through: now and then the thread
// called a null pointer (a crash at exit, 2 to 3 quits in 100 under load).
// Closing the device and the library first joins the thread, which looks up
// only between buffers (93 ms): it took the median quit from about 20 ms
// to 140 ms, and its slowest tenth past 200 ms. So the process ends here, with
// no exit handler and no library destructor run, every thread stopping at
// once: nothing is unloaded while anything runs. Standard output and error
// are flushed first; nothing else of ours needs an exit handler.
[[noreturn]] void end_process(int status)
{
    fflush(stdout);
    fflush(stderr);
    _exit(status);
}

} // namespace

int main(int argc, char** argv)
{
    CommandLine line = parse_command_line(argc, argv);
    print_ignored_arguments(line, stderr);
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
    level_pack_set_route_check(pack_level_route_problem);
    // Ctrl+C and logout end the game through the orderly shutdown, so the
    // settings and highscores are still written.
    plat_install_signal_handlers();
    shared_level_judge = shared_level_verdict;
    end_process(vorp_main(argc, argv, default_main_loop_ops()));
}
