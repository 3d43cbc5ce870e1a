// vorp-levelcheck FILE.txt [--set normal|classic --number N] [--time-limit S] [--plays N] [--orders N] [--quick]
// Everything the level gate asks of one level source, worked out at once
// for its designer: the route and its spare time, the idea and needs lines,
// each needed tag proven or not (with what the denied search found), the
// other tags the level happens to prove, rails, arrows and teleports it
// could do without, Parts, walker wins, decisions and search effort.
// The set and number come from the path (.../normal/012.txt) unless given.
// Exit status 0 every rule about the level met, 1 some broken, 2 unreadable.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "design_checks.h"
#include "level_rules.h"
#include "level_tags.h"

namespace {

// Settings from the command line. An empty set and a number of 0 mean "not given", and
// set_from_path fills them in from the path.
struct Args {
    const char* path = nullptr;
    std::string set;
    int number = 0;
    double seconds = 10.0;
    int plays = 1000;
    int orders = 9;
};

// Each flag takes the next argument only when there is one; otherwise it falls through to the path
// test or fails. Flags apply in order, so "--quick --time-limit 5" keeps 5 s while "--time-limit 5
// --quick" ends at 2 s. A second bare argument or an unknown flag returns false.
bool parse(int argc, char** argv, Args& a)
{
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        bool more = i + 1 < argc;
        if (arg == "--set" && more)
            a.set = argv[++i];
        else if (arg == "--number" && more)
            a.number = atoi(argv[++i]);
        else if (arg == "--time-limit" && more)
            a.seconds = atof(argv[++i]);
        else if (arg == "--plays" && more)
            a.plays = atoi(argv[++i]);
        else if (arg == "--orders" && more)
            a.orders = atoi(argv[++i]);
        else if (arg == "--quick") {
            // For a look while drawing: searches of 2 s, no search orders.
            a.seconds = 2;
            a.plays = 200;
            a.orders = 0;
        }
        else if (!a.path && arg[0] != '-')
            a.path = argv[i];
        else
            return false;
    }
    // An empty set passes here, to be taken from the path later; any set other than normal or
    // classic fails.
    return a.path && (a.set.empty() || a.set == "normal" || a.set == "classic");
}

// ".../normal/012.txt" gives normal and 12.
void set_from_path(Args& a)
{
    // Example: "levels/classic/007.txt" gives file "007.txt", dir "levels/classic" and parent
    // "classic", so the set becomes classic and the number 7. A path without a slash leaves dir
    // and parent empty.
    std::string p = a.path;
    size_t slash = p.find_last_of('/');
    std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
    std::string dir = slash == std::string::npos ? "" : p.substr(0, slash);
    std::string parent = dir.substr(dir.find_last_of('/') == std::string::npos ? 0 : dir.find_last_of('/') + 1);
    if (a.set.empty() && (parent == "normal" || parent == "classic"))
        a.set = parent;
    // Only a name of exactly three characters before ".txt", the first a digit, gives a number:
    // "12.txt" gives none. "000.txt" gives 0, the same as none.
    if (a.number == 0 && file.size() == 7 && file.compare(3, 4, ".txt") == 0 && isdigit((unsigned char)file[0]))
        a.number = atoi(file.substr(0, 3).c_str());
}

double seconds_since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Example: {(3, 4), (5, 6)} gives "column 3, row 4 and column 5, row 6"; no cells give "".
std::string cell_list(const std::vector<std::pair<int, int>>& cells)
{
    std::string out;
    for (auto [col, row] : cells)
        out += (out.empty() ? "column " : " and column ") + std::to_string(col) + ", row " + std::to_string(row);
    return out;
}

// The most cells the level shares with any other level in its folder,
// turned, flipped and shifted (shape_overlap), and which level that is.
std::pair<double, std::string> closest_shape(const char* path, const Grid& grid)
{
    namespace fs = std::filesystem;
    // With no other .txt in the folder, or none overlapping above 0, the result stays (0, "").
    std::pair<double, std::string> best{0.0, ""};
    fs::path self = fs::absolute(path);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(self.parent_path(), error)) {
        // The level is skipped by file identity, not by name, so a relative path still excludes
        // its own file.
        if (entry.path().extension() != ".txt" || fs::equivalent(entry.path(), self, error))
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // With types false, only occupied positions are matched and kinds are ignored.
        double overlap = shape_overlap(grid, grid_of_text(text.str()), false);
        // Strictly greater, so on a tie the first file in directory order stays.
        if (overlap > best.first)
            best = {overlap, entry.path().filename().string()};
    }
    return best;
}

// The levels numbered below `number` in the folder of `path`.
std::vector<LevelSource> earlier_levels(const char* path, const std::string& set, int number)
{
    // Only files named by number are read: 001 up to number - 1. Missing ones are skipped, and
    // number 1 gives none.
    std::vector<LevelSource> earlier;
    std::string dir = std::filesystem::absolute(path).parent_path().string();
    for (int n = 1; n < number; n++) {
        char name[16];
        // Example: n = 12 gives "/012.txt".
        snprintf(name, sizeof name, "/%03d.txt", n);
        std::ifstream in(dir + name);
        if (!in)
            continue;
        std::stringstream text;
        text << in.rdbuf();
        earlier.push_back(source_of_text(set, n, text.str()));
    }
    return earlier;
}

} // namespace

int main(int argc, char** argv)
{
    Args a;
    if (!parse(argc, argv, a)) {
        fprintf(stderr, "usage: vorp-levelcheck FILE.txt [--set normal|classic --number N] [--time-limit S] "
                        "[--plays N] [--orders N] [--quick]\n");
        return 2;
    }
    set_from_path(a);
    std::ifstream in(a.path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened leaves the stream failed, so this catches it after the read.
    if (!in) {
        fprintf(stderr, "%s: cannot read\n", a.path);
        return 2;
    }
    // Parsing falls back to normal, but a.set stays empty, so the set-dependent shape check
    // further down is skipped.
    LevelSource source = source_of_text(a.set.empty() ? "normal" : a.set, a.number, text.str());
    std::vector<uint8_t> vrl;
    if (!level_of_grid(source.grid, vrl)) {
        fprintf(stderr, "%s: not a level\n", a.path);
        return 2;
    }
    auto began = std::chrono::steady_clock::now();
    printf("%s: %s", a.path, source.name.empty() ? "(no name)" : source.name.c_str());
    if (!a.set.empty() && a.number)
        printf(" (%s %d)", a.set.c_str(), a.number);
    printf("\nidea: %s\nneeds:", source.idea.empty() ? "MISSING" : source.idea.c_str());
    for (const std::string& t : source.needs)
        printf(" %s", t.c_str());
    printf("%s\n", source.needs.empty() ? " MISSING" : "");
    if (!source.group.empty())
        printf("group: %s\n", source.group.c_str());

    // The search alone first: it finds the same route as the level table's
    // measures, so Parts is cut along the same route; the walk proof helps
    // only where the search gives up.
    SolveOptions solve;
    solve.time_limit_s = a.seconds;
    solve.proof = false;
    SolveResult route = solve_level(vrl.data(), (int)vrl.size(), solve);
    // The second try has the same time limit, so a level the search gives up on can take twice the
    // seconds.
    if (route.status == SOLVE_UNKNOWN) {
        solve.proof = true;
        route = solve_level(vrl.data(), (int)vrl.size(), solve);
    }
    // A malformed route is a broken rule (status 1), not an unreadable file (status 2).
    if (route.status == SOLVE_BAD_LEVEL) {
        printf("route: MALFORMED: %s\n", route.message.c_str());
        return 1;
    }
    // Both a proven dead end and a search that gave up end the check here; the solver's message
    // follows the label.
    if (route.status != SOLVE_FOUND) {
        printf("route: %s%s\n", route.status == SOLVE_UNSOLVABLE ? "UNSOLVABLE: " : "UNKNOWN: the solver gave up",
               route.message.c_str());
        return 1;
    }
    // Example: 30 s left of 120 gives 25 %. A time limit of 0 prints 0 instead of dividing by
    // zero.
    double spare = route.time_limit ? 100.0 * route.seconds_left / route.time_limit : 0;
    printf("route: solvable, %zu moves, %d s spare of %d s (%.0f %%), %d tiles (%.2f s)\n", route.moves.size(),
           route.seconds_left, route.time_limit, spare, route.breakable, route.elapsed_s);

    auto tags_began = std::chrono::steady_clock::now();
    IdeaFacts facts;
    // Each needed tag gets the full search time.
    TagOptions needed_time{a.seconds};
    printf("needed tags:\n");
    for (const std::string& tag : source.needs) {
        // Unknown tags are reported but never proven, and they are left out of the facts the idea
        // rules read.
        if (!known_tag(tag)) {
            printf("  %-14s UNKNOWN TAG\n", tag.c_str());
            continue;
        }
        facts.needs.push_back(prove_tag(tag, source.grid, needed_time));
        const TagProof& p = facts.needs.back();
        printf("  %-14s %-11s denied: %s\n", tag.c_str(), verdict_text(p.verdict), p.denial.c_str());
    }
    std::string also, unsettled;
    // Other tags get half the time, at most 2 s: 10 s gives 2, 3 s gives 1.5.
    TagOptions other_time{std::min(a.seconds / 2, 2.0)};
    for (const TagDefinition& t : tag_vocabulary()) {
        if (std::find(source.needs.begin(), source.needs.end(), t.name) != source.needs.end())
            continue;
        TagProof p = prove_tag(t.name, source.grid, other_time);
        // Tags not proven are left out of both lists.
        if (p.verdict == TAG_PROVEN)
            also += std::string(" ") + t.name;
        else if (p.verdict == TAG_UNSETTLED)
            unsettled += std::string(" ") + t.name;
    }
    printf("other tags proven:%s\n", also.empty() ? " none" : also.c_str());
    if (!unsettled.empty())
        printf("other tags unsettled (solver gave up):%s\n", unsettled.c_str());

    double tag_seconds = seconds_since(tags_began);
    auto ornaments_began = std::chrono::steady_clock::now();
    // Each try without an ornament is capped at 3 s.
    facts.ornaments = try_without_ornaments(source.grid, std::min(a.seconds, 3.0));
    int decoration = 0;
    for (const Ornament& o : facts.ornaments)
        if (o.without != SOLVE_UNSOLVABLE) {
            printf("decoration: the %s at %s %s\n", o.kind.c_str(), cell_list(o.cells).c_str(),
                   o.without == SOLVE_FOUND ? ("can be a hole (route of " + std::to_string(o.route_moves) + " moves)").c_str()
                                            : "may be: the solver gave up without it");
            decoration++;
        }
    if (!decoration)
        printf("decoration: none (%zu rails, arrows and teleport pairs, each needed)\n", facts.ornaments.size());

    double ornament_seconds = seconds_since(ornaments_began);
    // Parts is cut along the route found above.
    facts.parts = parts_of(source.grid, vrl, route.moves);
    // Column 0 means no cut was found.
    if (facts.parts.col)
        printf("parts: %d (cut at column %d, row %d)\n", facts.parts.parts, facts.parts.col, facts.parts.row);
    else
        printf("parts: %d (no cut the route crosses once splits the field)\n", facts.parts.parts);

    auto measures_began = std::chrono::steady_clock::now();
    MeasureOptions measure;
    measure.walker_plays = a.plays;
    measure.orders = a.orders;
    // measure_level runs its own searches and walkers, apart from the route above.
    LevelMeasures m = measure_level(vrl, measure);
    printf("walkers: careful %.1f %%, looking two moves ahead %.1f %% (of %d plays each)\n", 100 * m.walker_share(),
           100 * m.lookahead_share(), m.walker_plays);
    printf("decisions: %d, hidden %d (loss not seen within two moves; %d losing moves, %d of them hidden)%s\n",
           m.decisions, m.hidden, m.losing_moves, m.hidden_moves, m.undecided ? " (some probes gave up)" : "");
    // With --orders 0 (as --quick sets) there are no node figures to print.
    if (!m.nodes_by_order.empty())
        printf("nodes over %zu orders: min %llu, geometric mean %.0f, max %llu%s%s\n", m.nodes_by_order.size(),
               (unsigned long long)m.min_nodes, m.mean_nodes, (unsigned long long)m.max_nodes,
               m.orders_differ ? " (orders more than 10x apart: not a figure to order by)" : "",
               m.orders_unsettled ? " (some orders hit their budget)" : "");

    double measure_seconds = seconds_since(measures_began);
    std::vector<RuleBreak> breaks = idea_rule_breaks(source, facts);
    // Shape overlap needs a known set, given or taken from the path.
    if (!a.set.empty()) {
        auto [overlap, with] = closest_shape(a.path, source.grid);
        printf("shape overlap: %.2f%s%s\n", overlap, with.empty() ? "" : " with ", with.c_str());
        // The small margin keeps an overlap of 0.80 that is off only by rounding from failing.
        if (overlap > 0.8 + 1e-9)
            breaks.push_back({"similar", "shape overlaps " + with + " by more than 0.80"});
    }
    // The gate's other rules about one level, the shapes compared with the
    // levels before it in the folder as the gate compares them.
    LevelFacts level;
    level.source = source;
    level.measures = m;
    // The route found above stands in only when the measures' own search found none.
    if (level.measures.route.status != SOLVE_FOUND)
        level.measures.route = route;
    // Without a number there are no earlier levels to compare with.
    compare_shapes(level, a.number ? earlier_levels(a.path, level.source.set, a.number) : std::vector<LevelSource>{});
    for (const RuleBreak& b : level_rule_breaks(level))
        if (b.rule != "similar")   // compared with every other level above
            breaks.push_back(b);
    printf("gate:%s\n", breaks.empty() ? " every rule about the level met" : "");
    for (const RuleBreak& b : breaks)
        printf("  FAIL %s [%s]\n", b.text.c_str(), b.rule.c_str());
    printf("(checked in %.1f s: tags %.1f s, decoration %.1f s, walker, decisions and nodes %.1f s)\n",
           seconds_since(began), tag_seconds, ornament_seconds, measure_seconds);
    // Status 0 only when neither the idea rules nor the level rules broke.
    return breaks.empty() ? 0 : 1;
}
