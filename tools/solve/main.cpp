// vorp-solve LEVEL.vrl|LEVEL.txt [--time-limit S] [--clock sim|worst] [--no-prune]
// Finds a route through the level and prints it as input for vorp-sim on
// standard output, with figures on standard error. Exit status 0 solved,
// 1 proven unsolvable, 2 unreadable or malformed level, 3 gave up.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "level_file.h"
#include "solver.h"

int main(int argc, char** argv)
{
    const char* path = nullptr;
    SolveOptions options;
    // A flag takes its value only when one follows; otherwise it falls to the path test or fails.
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--time-limit") && i + 1 < argc) {
            options.time_limit_s = atof(argv[++i]);
        } else if (!strcmp(argv[i], "--clock") && i + 1 < argc) {
            const char* which = argv[++i];
            // Any value other than "sim" selects the worst-case clock.
            options.clock = !strcmp(which, "sim") ? CLOCK_SIM : CLOCK_WORST;
        } else if (!strcmp(argv[i], "--no-prune")) {
            options.prune = false;
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            // Only dash arguments get a message; a second bare path goes straight to the usage
            // text.
            if (argv[i][0] == '-')
                fprintf(stderr, "vorp-solve: unknown option '%s'\n", argv[i]);
            // Clearing the path sends every bad argument to the usage text with status 2.
            path = nullptr;
            break;
        }
    }
    if (!path) {
        fprintf(stderr, "usage: vorp-solve LEVEL.vrl|LEVEL.txt [--time-limit SECONDS] [--clock sim|worst] [--no-prune]\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!read_level_file(path, bytes))
        return 2;

    SolveResult r = solve_level(bytes.data(), (int)bytes.size(), options);
    switch (r.status) {
    case SOLVE_FOUND:
        // The route goes to standard output alone, so it can be piped into vorp-sim; the figures
        // go to standard error.
        printf("%s\n", held_to_json(r.held).c_str());
        fprintf(stderr,
                "solved: moves %zu, frames %d, seconds left %d of %d, tiles %d, forced moves %d, "
                "search nodes %llu, time %.3f s\n",
                r.moves.size(), r.frames, r.seconds_left, r.time_limit, r.breakable, r.forced_moves,
                (unsigned long long)r.nodes, r.elapsed_s);
        return 0;
    case SOLVE_UNSOLVABLE:
        fprintf(stderr, "unsolvable: %s (search nodes %llu, time %.3f s%s)\n", r.message.c_str(),
                (unsigned long long)r.nodes, r.elapsed_s, r.proved_by_walk ? ", proved by the walk proof" : "");
        // The cells are printed only when the solver named some.
        if (!r.reason_cells.empty()) {
            fprintf(stderr, "cells (column, row):");
            for (auto [col, row] : r.reason_cells)
                fprintf(stderr, " (%d, %d)", col, row);
            fprintf(stderr, "\n");
        }
        return 1;
    case SOLVE_BAD_LEVEL:
        fprintf(stderr, "%s: %s\n", path, r.message.c_str());
        return 2;
    case SOLVE_UNKNOWN:
        // Giving up falls through to the shared message below with status 3.
        break;
    }
    fprintf(stderr, "unknown (gave up after %llu search nodes, %.3f s)\n", (unsigned long long)r.nodes,
            r.elapsed_s);
    return 3;
}
