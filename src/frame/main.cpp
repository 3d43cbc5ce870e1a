#include "data/data_search.h"
#include "frame/command_line.h"
#include "frame/main_loop.h"
#include "game/level_pack.h"
#include "video/platform.h"

#include "solver.h"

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
    return vorp_main(argc, argv, default_main_loop_ops());
}
