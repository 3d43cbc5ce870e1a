// vorp-leveldoc LEVELS_DIR OUT.md [--cache DIR]
// Solves every level of both sets and writes the level table: name, idea
// and the proofs of its tags, breakable tiles, time, the solver's route
// length, spare seconds, Parts, decoration, search effort, decisions and
// walkers, and a small map of each level.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/level_text.h"
#include "level_rules.h"
#include "measures.h"

namespace fs = std::filesystem;

namespace {

struct Row {
    std::string number, name;
    std::vector<std::string> map;
    SolveResult result;
};

std::string percent(double share)
{
    return std::to_string((int)(100 * share + 0.5));
}

std::string fraction(double share)
{
    char text[16];
    snprintf(text, sizeof text, "%.2f", share);
    return text;
}

// The grid lines of a level source, cut to the columns and rows in use.
std::vector<std::string> map_of(const std::string& text)
{
    std::vector<std::string> grid;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0 || line.rfind(";", 0) == 0)
            continue;
        line.resize(20, '.');
        grid.push_back(line);
    }
    size_t left = 20, right = 0, top = grid.size(), bottom = 0;
    for (size_t r = 0; r < grid.size(); r++)
        for (size_t c = 0; c < 20; c++)
            if (grid[r][c] != '.' && grid[r][c] != ' ') {
                left = std::min(left, c);
                right = std::max(right, c);
                top = std::min(top, r);
                bottom = std::max(bottom, r);
            }
    std::vector<std::string> cut;
    for (size_t r = top; r <= bottom && r < grid.size(); r++)
        cut.push_back(grid[r].substr(left, right - left + 1));
    return cut;
}

const char* status_text(SolveStatus s)
{
    switch (s) {
    case SOLVE_FOUND: return "solved";
    case SOLVE_UNSOLVABLE: return "UNSOLVABLE";
    case SOLVE_BAD_LEVEL: return "MALFORMED";
    case SOLVE_UNKNOWN: return "UNKNOWN";
    }
    return "?";
}

// Measuring a big level takes minutes (nine search orders, hundreds of
// probes); a level whose bytes did not change keeps its figures, kept in
// one small file per level under the cache directory.
std::string cache_file(const std::string& dir, const std::vector<uint8_t>& vrl)
{
    uint64_t h = 1469598103934665603ull ^ MEASURES_VERSION;
    for (uint8_t b : vrl)
        h = (h ^ b) * 1099511628211ull;
    char name[32];
    snprintf(name, sizeof name, "/%016llx.txt", (unsigned long long)h);
    return dir + name;
}

void store(const std::string& dir, const std::vector<uint8_t>& vrl, const LevelMeasures& m);

bool cached(const std::string& dir, const std::vector<uint8_t>& vrl, LevelMeasures& m)
{
    if (dir.empty())
        return false;
    std::ifstream in(cache_file(dir, vrl));
    int status = 0, needs_wait = 0;
    size_t moves = 0;
    SolveResult& r = m.route;
    if (!(in >> status >> moves >> r.seconds_left >> r.time_limit >> r.breakable >> r.forced_moves >> r.nodes >>
          m.median_nodes >> m.min_nodes >> m.mean_nodes >> m.max_nodes >> m.orders_unsettled >> m.decisions >>
          m.hidden >> m.walker_wins >> m.walker_plays >> m.lookahead_wins >> m.lookahead_plays >> needs_wait))
        return false;
    m.orders_differ = (double)m.max_nodes > 10.0 * (double)std::max<uint64_t>(m.min_nodes, 1);
    r.status = (SolveStatus)status;
    r.moves.assign(moves, 0);
    m.needs_wait = needs_wait != 0;
    // Files from before the route's tile kinds were kept lack them; the
    // route alone is quick to find again.
    if (in >> m.route_kinds && m.route_kinds == "-")
        m.route_kinds.clear();
    else if (m.route_kinds.empty() && r.status == SOLVE_FOUND) {
        SolveResult again = solve_level(vrl.data(), (int)vrl.size(), SolveOptions{});
        m.route_kinds = route_tile_kinds(vrl, again.moves);
        store(dir, vrl, m);
    }
    return true;
}

void store(const std::string& dir, const std::vector<uint8_t>& vrl, const LevelMeasures& m)
{
    if (dir.empty())
        return;
    const SolveResult& r = m.route;
    std::ofstream out(cache_file(dir, vrl));
    out << (int)r.status << ' ' << r.moves.size() << ' ' << r.seconds_left << ' ' << r.time_limit << ' '
        << r.breakable << ' ' << r.forced_moves << ' ' << r.nodes << ' ' << m.median_nodes << ' ' << m.min_nodes
        << ' ' << m.mean_nodes << ' ' << m.max_nodes << ' ' << m.orders_unsettled << ' ' << m.decisions
        << ' ' << m.hidden << ' ' << m.walker_wins << ' ' << m.walker_plays << ' ' << m.lookahead_wins << ' '
        << m.lookahead_plays << ' ' << (int)m.needs_wait << ' '
        << (m.route_kinds.empty() ? "-" : m.route_kinds) << '\n';
}

// The proofs of a level's tags, its decoration and Parts take searches
// with time limits; kept like the measures, under the level's bytes and
// the tags it names (which are comments, not bytes).
constexpr int IDEA_FACTS_VERSION = 1;
constexpr double TAG_SECONDS = 10.0;

std::string idea_file(const std::string& dir, const std::vector<uint8_t>& vrl, const LevelSource& source)
{
    uint64_t h = 1469598103934665603ull ^ (uint64_t)IDEA_FACTS_VERSION << 32;
    for (uint8_t b : vrl)
        h = (h ^ b) * 1099511628211ull;
    for (const std::string& tag : source.needs)
        for (char c : tag + " ")
            h = (h ^ (uint8_t)c) * 1099511628211ull;
    char name[40];
    snprintf(name, sizeof name, "/%016llx.idea.txt", (unsigned long long)h);
    return dir + name;
}

IdeaFacts idea_facts(const std::string& dir, const std::vector<uint8_t>& vrl, const LevelSource& source)
{
    IdeaFacts facts;
    if (!dir.empty()) {
        std::ifstream in(idea_file(dir, vrl, source));
        std::string decoration, tags;
        if (in >> facts.parts.parts >> facts.parts.col >> facts.parts.row && std::getline(in >> std::ws, decoration) &&
            std::getline(in, tags)) {
            facts.ornaments = decoration_of_cell(decoration);
            facts.needs = tags_of_cell(tags);
            return facts;
        }
    }
    // Parts is cut along the measures' route (the search alone, which finds
    // the same route on every machine); they keep only its length.
    SolveOptions plain;
    plain.proof = false;
    SolveResult route = solve_level(vrl.data(), (int)vrl.size(), plain);
    facts = idea_facts_of(source, route.moves, TAG_SECONDS);
    if (!dir.empty()) {
        std::ofstream out(idea_file(dir, vrl, source));
        out << facts.parts.parts << ' ' << facts.parts.col << ' ' << facts.parts.row << '\n'
            << decoration_cell(facts.ornaments) << '\n'
            << tags_cell(facts.needs) << '\n';
    }
    return facts;
}

std::string parts_cell(const PartsFigure& parts)
{
    return std::to_string(parts.parts) +
           (parts.col ? " at " + std::to_string(parts.col) + "," + std::to_string(parts.row) : std::string());
}

// "10x" when the orders differ more than tenfold, and how many orders hit
// their node budget (their figure is then the budget, not the search's).
std::string luck_cell(const LevelMeasures& m)
{
    std::string cell = m.orders_differ ? "10x" : "";
    if (m.orders_unsettled)
        cell += (cell.empty() ? "" : ", ") + std::to_string(m.orders_unsettled) + " at budget";
    return cell;
}

// A table cell holds no bar of its own.
std::string cell_text(std::string text)
{
    for (char& c : text)
        if (c == '|')
            c = '/';
    return text;
}

// The combinations of tile kinds a route needs that no earlier route of
// the set needed: their count and the first of them along the route, as
// "2 (oVo)". Adds the route's combinations to `seen`.
std::string new_combinations(const std::string& kinds, std::set<std::string>& seen)
{
    std::set<std::string> fresh;
    std::string first;
    for (size_t i = 0; i + 3 <= kinds.size(); i++) {
        std::string triple = kinds.substr(i, 3);
        if (!seen.count(triple) && fresh.insert(triple).second && first.empty())
            first = triple;
    }
    for (const std::string& t : kind_triples(kinds))
        seen.insert(t);
    return fresh.empty() ? "0" : std::to_string(fresh.size()) + " (" + first + ")";
}

} // namespace

int main(int argc, char** argv)
{
    std::string cache;
    if (argc == 5 && !strcmp(argv[3], "--cache")) {
        cache = argv[4];
        fs::create_directories(cache);
    } else if (argc != 3) {
        fprintf(stderr, "usage: vorp-leveldoc LEVELS_DIR OUT.md [--cache DIR]\n");
        return 2;
    }
    std::ostringstream doc;
    doc << "# The levels\n\n"
        << "Generated by `vorp-leveldoc` (build target `leveldoc`) from assets/levels; do not edit.\n"
        << "Every level is solved by `vorp-solve` on the game's own tile rules.\n\n"
        << "*Idea*: the level's `; idea:` line. *Tags*: its `; needs:` tags; each is proven when the\n"
        << "solver, denied the technique the tag names, settles that there is no route (a tag shown\n"
        << "NOT PROVEN has a route without it, UNSETTLED means the search gave up; `vorp-levelcheck`\n"
        << "says more, and `tools/solve/level_tags.cpp` defines each tag).\n"
        << "*Tiles*: breakable tiles (a double counts once); *time*: seconds on the clock; *moves*: the\n"
        << "solver's route; *spare*: seconds left when it completes; *forced*: moves of the route that\n"
        << "were the only safe choice. *Parts*: the most pieces the field of tiles falls into, joined\n"
        << "side by side and through the teleport pair, when cut at one cell the route enters only\n"
        << "once (and the cut, column and row); *decoration*: rails, arrows and teleport pairs the\n"
        << "level still has a route without.\n"
        << "*Nodes (min)* and *(mean)*: the fewest and the geometric mean of the states the search\n"
        << "expands over nine orders of the four directions, each order searched to the end; *luck*:\n"
        << "\"10x\" when two orders differ more than ten times, and then the node figure does not order\n"
        << "the level; \"N at budget\": orders that stopped at 250,000 states, counted as that many.\n"
        << "A *safe* move is one a careful player makes: not refused, not into a hole, and not leaving\n"
        << "a field that plainly shows the level lost (a tile cut off, a tile that would have to be\n"
        << "crossed more often than it can bear, a dead end with no way back: the solver's cut test).\n"
        << "*Decisions*: steps of the route where some move the hero survives can no longer lead to\n"
        << "a win; *hidden*: those where such a losing move is safe and two more safe moves can follow\n"
        << "it, so a look two moves ahead does not show the loss (only these count as difficulty);\n"
        << "*walker %*: of 1000 plays (seed 1) that pick at random among the safe moves, the share\n"
        << "that clear the level; *ahead %*: the same for a walker that takes a move only when another\n"
        << "safe move follows it. *Overlap*: the most cells shared with an earlier level of the set\n"
        << "over the eight rotations and flips and every shift, divided by the larger level's cells\n"
        << "(*typed*: the same, counting only cells of the same kind of tile); *mirror %*: breakable\n"
        << "tiles that another part of the same level repeats turned or flipped, its 3 x 3\n"
        << "neighbourhood and all; *waits*: \"needed\" when no route exists without standing still;\n"
        << "*new*: combinations no earlier route of the set needed, a combination being the kinds of\n"
        << "tile the route stands on in three steps in a row (o single, O double, # solid or start,\n"
        << "V vertical rail, H horizontal rail, A arrow, T teleport): how many, and the first of them.\n\n"
        << "Map legend: `o` single, `O` double, `#` solid, `S` start, `|` `-` rails, `^ v < >` arrows,\n"
        << "`T` teleport.\n";
    double total_time = 0;
    bool all_solved = true;
    const char* sets[][2] = {{"normal", "Normal set"}, {"classic", "Classic set"}};
    std::ostringstream maps;
    for (auto& set : sets) {
        std::vector<fs::path> files;
        fs::path dir = fs::path(argv[1]) / set[0];
        if (fs::is_directory(dir))
            for (const auto& de : fs::directory_iterator(dir))
                if (de.path().extension() == ".txt")
                    files.push_back(de.path());
        std::sort(files.begin(), files.end());
        doc << "\n## " << set[1] << "\n\n"
            << "| Level | Name | Idea | Tags | Tiles | Time | Moves | Spare | Forced | Parts | Decoration "
               "| Nodes (min) | Nodes (mean) | Luck | Decisions | Hidden | Walker % | Ahead % | Overlap | Typed "
               "| Mirror % | Waits | New |\n"
            << "|---:|---|---|---|---:|---:|---:|---:|---:|---|---|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|---|---|\n";
        std::vector<Grid> earlier;
        std::set<std::string> combinations_seen;
        maps << "\n## Maps: " << set[1] << "\n";
        for (const fs::path& path : files) {
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            LevelText level;
            std::string error;
            if (!level_from_text(text.str(), level, error)) {
                fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
                return 1;
            }
            std::string number = path.stem().string();
            LevelSource source = source_of_text(set[0], atoi(number.c_str()), text.str());
            auto began = std::chrono::steady_clock::now();
            LevelMeasures m;
            if (!cached(cache, level.vrl, m)) {
                m = measure_level(level.vrl, MeasureOptions{});
                store(cache, level.vrl, m);
            }
            const SolveResult& r = m.route;
            IdeaFacts idea;
            if (r.status == SOLVE_FOUND)
                idea = idea_facts(cache, level.vrl, source);
            total_time += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            Grid grid = grid_of_text(text.str());
            double overlap = 0, typed = 0;
            for (const Grid& before : earlier) {
                overlap = std::max(overlap, shape_overlap(grid, before, false));
                typed = std::max(typed, shape_overlap(grid, before, true));
            }
            earlier.push_back(grid);
            fprintf(stderr, "%s/%s %s: %s, %llu nodes, %.3f s\n", set[0], number.c_str(), level.name.c_str(),
                    status_text(r.status), (unsigned long long)r.nodes, r.elapsed_s);
            doc << "| " << number << " | " << level.name << " | " << cell_text(source.idea) << " | "
                << tags_cell(idea.needs) << " | " << r.breakable << " | " << r.time_limit << " | ";
            if (r.status != SOLVE_FOUND) {
                all_solved = false;
                doc << status_text(r.status) << " | | | | | | | | | | | | " << fraction(overlap) << " | "
                    << fraction(typed) << " | " << percent(mirror_share(grid)) << " | | |\n";
            } else {
                doc << r.moves.size() << " | " << r.seconds_left << " | " << r.forced_moves << " | "
                    << parts_cell(idea.parts) << " | " << decoration_cell(idea.ornaments) << " | " << m.min_nodes
                    << " | " << (uint64_t)(m.mean_nodes + 0.5) << " | " << luck_cell(m) << " | "
                    << m.decisions << " | " << m.hidden << " | " << percent(m.walker_share()) << " | "
                    << percent(m.lookahead_share()) << " | " << fraction(overlap) << " | " << fraction(typed) << " | "
                    << percent(mirror_share(grid)) << " | " << (m.needs_wait ? "needed" : "no") << " | "
                    << new_combinations(m.route_kinds, combinations_seen) << " |\n";
            }
            maps << "\n### " << number << " " << level.name << "\n\n";
            if (!source.group.empty())
                maps << "Group: " << source.group << ".\n";
            if (!source.idea.empty())
                maps << "Idea: " << source.idea << "\n";
            if (!source.group.empty() || !source.idea.empty())
                maps << "\n";
            maps << "```\n";
            for (const std::string& line : map_of(text.str()))
                maps << line << "\n";
            maps << "```\n";
        }
    }
    char total[96];
    snprintf(total, sizeof total, "\nMeasuring all levels together took %.0f s.\n", total_time);
    doc << total << maps.str();
    std::ofstream out(argv[2]);
    out << doc.str();
    fprintf(stderr, "total solver time %.2f s\n", total_time);
    return out && all_solved ? 0 : 1;
}
