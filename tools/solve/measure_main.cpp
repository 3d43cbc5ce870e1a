// vorp-measure LEVEL.txt|LEVEL.vrl [--plays N] [--orders N]
// Prints what the level asks of a player: real decisions on the solver's
// route, how many of them hide their dead end, careful-walker wins (and
// those of a walker looking two moves ahead), the
// median of search effort over several direction orders, spare seconds
// and forced moves. Exit status 0 measured, 1 no route, 2 unreadable.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "level_file.h"
#include "measures.h"

int main(int argc, char** argv)
{
    const char* path = nullptr;
    MeasureOptions options;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--plays") && i + 1 < argc)
            options.walker_plays = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--probe-nodes") && i + 1 < argc)
            options.probe_nodes = strtoull(argv[++i], nullptr, 10);
        else if (!strcmp(argv[i], "--orders") && i + 1 < argc)
            options.orders = atoi(argv[++i]);
        else if (!path && argv[i][0] != '-')
            path = argv[i];
        else {
            path = nullptr;
            break;
        }
    }
    if (!path) {
        fprintf(stderr, "usage: vorp-measure LEVEL.txt|LEVEL.vrl [--plays N] [--orders N]\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!read_level_file(path, bytes))
        return 2;
    LevelMeasures m = measure_level(bytes, options);
    if (m.route.status == SOLVE_BAD_LEVEL) {
        fprintf(stderr, "%s: %s\n", path, m.route.message.c_str());
        return 2;
    }
    if (m.route.status != SOLVE_FOUND) {
        fprintf(stderr, "%s: no route found\n", path);
        return 1;
    }
    printf("moves %zu, decisions %d, hidden %d (%d of %d losing moves, %.0f %%), undecided probes %d, walker wins %d of %d (%.1f %%), ahead %.1f %%, "
           "nodes median %llu, nodes min %llu, nodes mean %.0f%s, spare %d of %d s (%.0f %%), forced %d (%.0f %%), needs waiting %s\n",
           m.route.moves.size(), m.decisions, m.hidden, m.hidden_moves, m.losing_moves, 100 * m.hidden_share(), m.undecided, m.walker_wins,
           m.walker_plays, 100 * m.walker_share(), 100 * m.lookahead_share(), (unsigned long long)m.median_nodes, (unsigned long long)m.min_nodes, m.mean_nodes,
           m.orders_differ ? " (orders more than 10x apart)" : "", m.route.seconds_left,
           m.route.time_limit, 100 * m.spare_share(), m.route.forced_moves, 100 * m.forced_share(),
           m.needs_wait ? "yes" : "no");
    printf("nodes by order:");
    for (uint64_t n : m.nodes_by_order)
        printf(" %llu", (unsigned long long)n);
    printf("\n");
    return 0;
}
