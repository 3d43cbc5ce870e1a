// The solver as a level maker meets it: the shipped levels in every
// direction order the measures use, a fixed seeded set of one-cell edits of
// shipped levels (the almost-right levels an editor shows), and seeded
// random fields. Prints for each set the share settled (a route or a proof
// of none) within 1 s and within the search's time limit, the median and
// 99th-percentile verdict time and the nodes, and names every edit left
// UNKNOWN so it can be looked at with vorp-solve.
//
//   vorp-solve-bench [LEVELS_DIR] [--edits N] [--fields N] [--limit S] [--seed N] [--only shipped|edits|fields]
//                    [--match TEXT]
// --match keeps the shipped levels (and the edits of them) whose place or
// name holds TEXT, for a quick look at a few.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/level_text.h"
#include "measures.h"
#include "solver.h"

namespace fs = std::filesystem;

namespace {

struct Level {
    std::string where;   // "normal/041"
    std::string name;
    Grid grid;
};

std::string text_of(const std::string& name, const Grid& grid)
{
    std::string text = "# " + name + "\n";
    for (const std::string& row : grid)
        text += row + "\n";
    return text;
}

std::vector<uint8_t> vrl_of(const std::string& text)
{
    LevelText level;
    std::string error;
    if (!level_from_text(text, level, error))
        return {};
    return level.vrl;
}

std::vector<Level> shipped_levels(const std::string& dir)
{
    std::vector<Level> levels;
    for (const char* set : {"normal", "classic"}) {
        std::vector<fs::path> files;
        for (const auto& de : fs::directory_iterator(fs::path(dir) / set))
            if (de.path().extension() == ".txt")
                files.push_back(de.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            LevelText level;
            std::string error;
            level_from_text(text.str(), level, error);
            levels.push_back({std::string(set) + "/" + path.stem().string(), level.name, grid_of_text(text.str())});
        }
    }
    return levels;
}

struct Run {
    std::string what;
    SolveStatus status;
    double seconds;
    uint64_t nodes;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    size_t i = (size_t)std::ceil(p * (double)v.size()) - 1;
    return v[std::min(i, v.size() - 1)];
}

void summarise(const char* set, const std::vector<Run>& runs, double limit)
{
    int within_1s = 0, within_limit = 0, found = 0, unsolvable = 0;
    std::vector<double> times, nodes;
    for (const Run& r : runs) {
        bool settled = r.status == SOLVE_FOUND || r.status == SOLVE_UNSOLVABLE || r.status == SOLVE_BAD_LEVEL;
        within_limit += settled;
        within_1s += settled && r.seconds <= 1.0;
        found += r.status == SOLVE_FOUND;
        unsolvable += r.status == SOLVE_UNSOLVABLE;
        times.push_back(r.seconds);
        nodes.push_back((double)r.nodes);
    }
    double n = runs.empty() ? 1 : (double)runs.size();
    printf("solver %-8s %4zu levels: settled %.1f %% within 1 s, %.1f %% within %.0f s (%d routes, %d proofs); "
           "time median %.1f ms, p99 %.1f ms, max %.1f ms; nodes median %.0f, p99 %.0f\n",
           set, runs.size(), 100 * within_1s / n, 100 * within_limit / n, limit, found, unsolvable,
           1000 * percentile(times, 0.5), 1000 * percentile(times, 0.99), 1000 * percentile(times, 1.0),
           percentile(nodes, 0.5), percentile(nodes, 0.99));
    for (const Run& r : runs)
        if (r.status == SOLVE_UNKNOWN || r.seconds > 1.0)
            printf("  %s %s after %.2f s, %llu nodes\n", r.status == SOLVE_UNKNOWN ? "UNKNOWN" : "slow", r.what.c_str(),
                   r.seconds, (unsigned long long)r.nodes);
    fflush(stdout);
}

Run solve_one(const std::string& what, const std::string& text, const SolveOptions& options)
{
    std::vector<uint8_t> vrl = vrl_of(text);
    auto began = std::chrono::steady_clock::now();
    SolveResult r = solve_level(vrl.data(), (int)vrl.size(), options);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return {what, r.status, seconds, r.nodes};
}

// One cell changed the way a maker changes it: a hole made a tile, a
// single made a double or back, a tile made a hole. Only cells on or next
// to the level's tiles are touched, and the start and the teleports stay.
bool edit_cell(Grid& grid, std::mt19937_64& random, std::string& what)
{
    std::vector<std::pair<int, int>> candidates;
    auto tile = [&](int r, int c) {
        return r >= 0 && r < (int)grid.size() && c >= 0 && c < (int)grid[r].size() && grid[r][c] != '.';
    };
    for (int r = 0; r < (int)grid.size(); r++)
        for (int c = 0; c < (int)grid[r].size(); c++) {
            char ch = grid[r][c];
            if (ch == 'S' || ch == 'T' || (ch >= '1' && ch <= '5'))
                continue;
            if (ch != '.' || tile(r - 1, c) || tile(r + 1, c) || tile(r, c - 1) || tile(r, c + 1))
                candidates.push_back({r, c});
        }
    if (candidates.empty())
        return false;
    auto [r, c] = candidates[random() % candidates.size()];
    char before = grid[r][c], after;
    switch (before) {
    case '.': after = 'o'; break;
    case 'o': after = random() % 2 ? 'O' : '.'; break;
    case 'O': after = random() % 2 ? 'o' : '.'; break;
    default: after = '.'; break;
    }
    grid[r][c] = after;
    char text[64];
    snprintf(text, sizeof text, " (column %d, row %d: '%c' to '%c')", c + 1, r + 1, before, after);
    what += text;
    return true;
}

// A field drawn by a random walk from the start until `tiles` cells are
// covered: a cell walked onto once is a single tile, twice a double, more
// often solid ground, and the walk ends on ground. The walk itself is then
// a route (the clock allows five moves a tile), so every field can be won,
// but the search does not know the walk.
Grid random_field(std::mt19937_64& random, int tiles)
{
    Grid grid(12, std::string(20, '.'));
    int visits[12][20] = {};
    int r = (int)(random() % 12), c = (int)(random() % 20);
    const int r0 = r, c0 = c;
    int covered = 0;
    while (covered < tiles) {
        int d = (int)(random() % 4);
        int nr = r + (d == 0 ? -1 : d == 1 ? 1 : 0), nc = c + (d == 2 ? -1 : d == 3 ? 1 : 0);
        if (nr < 0 || nr >= 12 || nc < 0 || nc >= 20 || (nr == r0 && nc == c0))
            continue;
        r = nr;
        c = nc;
        covered += visits[r][c]++ == 0;
    }
    for (int row = 0; row < 12; row++)
        for (int col = 0; col < 20; col++)
            if (visits[row][col])
                grid[row][col] = visits[row][col] == 1 ? 'o' : visits[row][col] == 2 ? 'O' : '#';
    grid[r][c] = '#';
    grid[r0][c0] = 'S';
    return grid;
}

} // namespace

int main(int argc, char** argv)
{
    std::string dir = VORP_SOURCE_DIR "/assets/levels";
    int edits = 320, fields = 60;
    double limit = 10.0;
    uint64_t seed = 1;
    std::string only, match;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--edits") && i + 1 < argc)
            edits = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--fields") && i + 1 < argc)
            fields = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--limit") && i + 1 < argc)
            limit = atof(argv[++i]);
        else if (!strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = strtoull(argv[++i], nullptr, 10);
        else if (!strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (!strcmp(argv[i], "--match") && i + 1 < argc)
            match = argv[++i];
        else
            dir = argv[i];
    }
    std::vector<Level> levels = shipped_levels(dir);
    if (!match.empty())
        levels.erase(std::remove_if(levels.begin(), levels.end(),
                                    [&](const Level& l) {
                                        return (l.where + " " + l.name).find(match) == std::string::npos;
                                    }),
                     levels.end());
    SolveOptions options;
    options.time_limit_s = limit;

    if (only.empty() || only == "shipped") {
        // Every order the level measures use, as the level table does.
        MeasureOptions measure;
        measure.decisions = false;
        measure.walker_plays = 0;
        double total = 0;
        int spread = 0, unsettled = 0;
        std::vector<Run> runs;
        for (const Level& level : levels) {
            std::vector<uint8_t> vrl = vrl_of(text_of(level.name, level.grid));
            auto began = std::chrono::steady_clock::now();
            LevelMeasures m = measure_level(vrl, measure);
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            total += seconds;
            spread += m.orders_differ;
            unsettled += m.orders_unsettled;
            runs.push_back({level.where + " " + level.name, m.route.status, seconds, m.min_nodes});
            if (m.orders_differ || m.orders_unsettled)
                printf("  %s %s: nodes min %llu, geometric mean %.0f, max %llu%s\n", level.where.c_str(),
                       level.name.c_str(), (unsigned long long)m.min_nodes, m.mean_nodes,
                       (unsigned long long)m.max_nodes, m.orders_unsettled ? ", an order unsettled" : "");
        }
        summarise("shipped", runs, limit);
        printf("solver shipped: %zu levels x %d orders in %.2f s; %d with orders more than 10x apart, %d with an "
               "order unsettled\n",
               levels.size(), MeasureOptions{}.orders, total, spread, unsettled);
    }
    if (only.empty() || only == "edits") {
        std::mt19937_64 random(seed);
        std::vector<Run> runs;
        for (int i = 0; i < edits; i++) {
            const Level& level = levels[random() % levels.size()];
            Grid grid = level.grid;
            std::string what = level.where + " " + level.name;
            if (!edit_cell(grid, random, what))
                continue;
            runs.push_back(solve_one(what, text_of(level.name, grid), options));
        }
        summarise("edits", runs, limit);
    }
    if (only.empty() || only == "fields") {
        std::mt19937_64 random(seed + 1000);
        std::vector<Run> runs;
        for (int i = 0; i < fields; i++) {
            int tiles = 30 + (int)(random() % 101);
            Grid grid = random_field(random, tiles);
            char what[64];
            snprintf(what, sizeof what, "field %d (%d tiles)", i, tiles);
            runs.push_back(solve_one(what, text_of("field", grid), options));
        }
        summarise("fields", runs, limit);
    }
    return 0;
}
