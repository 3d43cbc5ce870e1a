/*
 * Proves the tags a level claims by denial: each tag names a way of playing, the level is searched
 * without that way, and if no route remains the tag is proven. Tile tags rebuild the grid with
 * those tiles turned into holes, or with teleport ends made inert. Move tags hand solve_level a
 * RouteRule whose allows method refuses the move and keeps running state in a memory string. wait
 * turns standing still off, and clock asks find_late_route for a route that clears the field only
 * after the clock. solve_denied runs each search and verdict_of maps its status to a verdict.
 * Grids are read through drawn with columns and rows counted from 1.
 */
#include "level_tags.h"

#include <cstring>

#include "game/level.h"
#include "game/level_text.h"
#include "late_route.h"

namespace {

// Every name known_tag accepts, each with the play it proves; prove_tag has a branch for each of
// these names.
const std::vector<TagDefinition> VOCABULARY = {
    {"home", "stand on the start cell again after first leaving it"},
    {"solid", "use any solid tile other than the start (they are made holes)"},
    {"hub", "stand on any one solid tile more than twice in all (the start's first standing counts)"},
    {"bounce", "step straight back onto a double it has just left (D, X, D in three standings in a row)"},
    {"ping-pong", "stand on D1, D2, D1 in a row, both doubles as drawn"},
    {"rail", "use rails (every rail is made a hole)"},
    {"arrow", "use arrows (every arrow is made a hole)"},
    {"teleport", "jump (the teleport ends stay as tiles that move nobody)"},
    {"teleport-both", "jump both ways (searched with A to B jumps only, then B to A only)"},
    {"wait", "stand still until a tile cracks or breaks"},
    {"clock", "(proven by a route that clears every tile but ends after the clock)"},
};

bool drawn_solid(char c)
{
    // Solid also counts the start 'S' and the teleport end '3', which without_teleport turns into
    // '#'.
    return c == '#' || c == 'S' || c == '3';
}

bool drawn_double(char c)
{
    // '2' is likewise the teleport end that without_teleport turns into a double 'O'.
    return c == 'O' || c == '2';
}

bool drawn_teleport(char c)
{
    return c == 'T' || (c >= '1' && c <= '5');
}

// Cells as two bytes of a rule's memory.
std::string cell_memory(int col, int row)
{
    // Packs a column and row into two chars, so a remembered cell can be compared to the current
    // one with string equality.
    return std::string{(char)col, (char)row};
}

// The start may be stood on only as the level begins.
struct NoHome : RouteRule {
    int start_col = 0, start_row = 0;
    bool allows(int, int, int to_col, int to_row, int move, const Cells&, std::string&) const override
    {
        // Move 0 is always allowed; after it, any move landing on the start cell is refused.
        return move == 0 || to_col != start_col || to_row != start_row;
    }
};

// Each solid tile at most twice; the memory holds one count per solid.
struct NoHub : RouteRule {
    std::vector<std::pair<int, int>> solids;
    int start_index = -1;
    bool allows(int, int, int to_col, int to_row, int move, const Cells&, std::string& memory) const override
    {
        if (move == 0)
            return true;
        // The memory is filled on the first call after move 0: one count per solid, with the
        // start's count preset to 1 for its first standing.
        if (memory.empty()) {
            memory.assign(solids.size(), 0);
            if (start_index >= 0)
                memory[start_index] = 1;
        }
        // Each landing on a listed solid raises its count, and the third is refused. For example,
        // the start, counted once at the beginning, may be returned to once, and the second return
        // is refused.
        for (size_t i = 0; i < solids.size(); i++)
            if (solids[i].first == to_col && solids[i].second == to_row)
                return ++memory[i] <= 2;
        return true;
    }
};

// No D, X, D: the memory holds the standing before the hero's own when it
// is a double as drawn (and, for ping-pong, the hero's own is one too).
struct NoBounce : RouteRule {
    const Grid* grid = nullptr;
    bool ping_pong = false;
    bool allows(int from_col, int from_row, int to_col, int to_row, int move, const Cells&,
                std::string& memory) const override
    {
        if (move == 0 || (from_col == to_col && from_row == to_row))
            return true;   // still on the same cell: no new standing
        // Refuses the step back onto the remembered double, which would complete D, X, D.
        if (memory == cell_memory(to_col, to_row))
            return false;
        bool from_double = drawn_double(drawn(*grid, from_col, from_row));
        // The double just left is remembered for one move only. In ping-pong mode it is remembered
        // only when the cell stepped onto is a double too, so only D1, D2, D1 is refused; any
        // other step clears the memory.
        bool keeps = from_double && (!ping_pong || drawn_double(drawn(*grid, to_col, to_row)));
        memory = keeps ? cell_memory(from_col, from_row) : std::string();
        return true;
    }
};

// Jumps one way only: from end `from` to the other.
struct OneWayTeleport : RouteRule {
    std::pair<int, int> a, b;
    bool a_to_b = true;
    bool allows(int, int, int, int, int, const Cells& entered, std::string&) const override
    {
        // Every arrival on an end jumps, and the next cell entered is
        // where it lands.
        for (size_t i = 0; i < entered.size(); i++) {
            bool at_a = entered[i] == a, at_b = entered[i] == b;
            if (!at_a && !at_b)
                continue;
            // An arrival at A is allowed only when a_to_b is set, and an arrival at B only when it
            // is not.
            if (at_a != a_to_b)
                return false;
            // Skips the landing cell, so the far end reached by a jump is not counted as a new
            // arrival.
            i++;
        }
        return true;
    }
};

// The status of one denied search and the sentence that becomes the proof's denial text.
struct Denial {
    SolveStatus status = SOLVE_UNKNOWN;
    std::string words;
};

std::string route_words(const SolveResult& r)
{
    return "route of " + std::to_string(r.moves.size()) + " moves";
}

Denial solve_denied(const Grid& grid, const TagOptions& options, const RouteRule* rule, bool allow_wait = true)
{
    Denial d;
    std::vector<uint8_t> vrl;
    // A grid that does not build leaves the status SOLVE_UNKNOWN, so the tag ends unsettled.
    if (!level_of_grid(grid, vrl)) {
        d.words = "the denied level does not load";
        return d;
    }
    SolveOptions solve;
    solve.time_limit_s = options.seconds;
    // Setting allow_wait to false is how the wait tag forbids standing still.
    solve.allow_wait = allow_wait;
    solve.rule = rule;
    // The walk proof only settles levels with no route at all; a level that
    // has routes, none of them allowed, is the search's alone to settle.
    solve.proof = rule == nullptr;
    SolveResult r = solve_level(vrl.data(), (int)vrl.size(), solve);
    d.status = r.status;
    char figures[80];
    // The node count and time are added to the no-route and gave-up sentences.
    snprintf(figures, sizeof figures, " (%llu nodes, %.2f s)", (unsigned long long)r.nodes, r.elapsed_s);
    switch (r.status) {
    case SOLVE_FOUND: d.words = route_words(r); break;
    case SOLVE_UNSOLVABLE: d.words = "no route: " + r.message + figures; break;
    case SOLVE_UNKNOWN: d.words = std::string("gave up") + figures; break;
    case SOLVE_BAD_LEVEL: d.words = "the denied level is malformed: " + r.message; break;
    }
    return d;
}

TagProof verdict_of(const std::string& tag, const Denial& d)
{
    TagProof p;
    p.tag = tag;
    // SOLVE_UNKNOWN and SOLVE_BAD_LEVEL both map to unsettled.
    p.verdict = d.status == SOLVE_UNSOLVABLE ? TAG_PROVEN : d.status == SOLVE_FOUND ? TAG_NOT_PROVEN : TAG_UNSETTLED;
    p.denial = d.words;
    return p;
}

// A level without the feature cannot need it, so the tag is not proven without any search.
TagProof absent(const std::string& tag, const char* what)
{
    TagProof p;
    p.tag = tag;
    p.verdict = TAG_NOT_PROVEN;
    p.denial = std::string("the level has no ") + what;
    return p;
}

// The level with every cell that `drops` picks turned into `into`.
template <class Pick>
Grid replaced(const Grid& grid, Pick drops, char (*into)(char))
{
    // Works on a copy, so the caller's grid is left unchanged.
    Grid g = grid;
    for (std::string& line : g)
        for (char& c : line)
            if (drops(c))
                c = into(c);
    return g;
}

char hole(char)
{
    return '.';
}

// A teleport end keeps the tile it is drawn on and stops moving anyone.
char without_teleport(char c)
{
    switch (c) {
    // 'T' and '3' become plain solids; every other digit becomes the tile kind given in its case.
    case 'T': case '3': return '#';
    case '1': return 'o';
    case '2': return 'O';
    case '4': return '|';
    case '5': return '-';
    }
    return c;
}

bool has(const Grid& grid, bool (*kind)(char))
{
    for (const std::string& line : grid)
        for (char c : line)
            if (kind(c))
                return true;
    return false;
}

bool plain_solid(char c)
{
    return c == '#';
}

TagProof prove_clock(const Grid& grid, const TagOptions& options)
{
    TagProof p;
    p.tag = "clock";
    std::vector<uint8_t> vrl;
    if (!level_of_grid(grid, vrl)) {
        p.denial = "the level does not load";
        return p;
    }
    SolveOptions solve;
    solve.time_limit_s = options.seconds;
    // The level must first have a route in time under the normal search; otherwise the clock
    // cannot be what stops a clearing route.
    SolveResult base = solve_level(vrl.data(), (int)vrl.size(), solve);
    if (base.status != SOLVE_FOUND) {
        // No route at all means not proven, and a search that gave up means unsettled.
        p.verdict = base.status == SOLVE_UNSOLVABLE ? TAG_NOT_PROVEN : TAG_UNSETTLED;
        p.denial = "the level itself has no route in time";
        return p;
    }
    // Both searches get options.seconds, and the late search has no node budget.
    LateRoute late = find_late_route(vrl, options.seconds);
    char figures[96];
    switch (late.status) {
    case SOLVE_FOUND:
        p.verdict = TAG_PROVEN;
        snprintf(figures, sizeof figures, "a route of %zu moves clears every tile in %.1f s, after the %d s clock",
                 late.moves.size(), late.frames / 30.0, late.seconds);
        p.denial = figures;
        break;
    case SOLVE_UNSOLVABLE:
        p.verdict = TAG_NOT_PROVEN;
        snprintf(figures, sizeof figures, "every route that clears the field is in time (%llu nodes)",
                 (unsigned long long)late.nodes);
        p.denial = figures;
        break;
    default:
        p.verdict = TAG_UNSETTLED;
        snprintf(figures, sizeof figures, "gave up looking for a late route (%llu nodes)",
                 (unsigned long long)late.nodes);
        p.denial = figures;
        break;
    }
    return p;
}

TagProof prove_teleport_both(const Grid& grid, const TagOptions& options)
{
    std::vector<std::pair<int, int>> ends = teleport_ends(grid);
    // teleport_ends keeps only the first two ends in reading order, and A is the first.
    if (ends.size() < 2)
        return absent("teleport-both", "teleport pair");
    OneWayTeleport rule;
    rule.a = ends[0];
    rule.b = ends[1];
    rule.a_to_b = true;
    Denial forth = solve_denied(grid, options, &rule);
    rule.a_to_b = false;
    Denial back = solve_denied(grid, options, &rule);
    TagProof p;
    p.tag = "teleport-both";
    // The tag is proven only if both one-way searches find no route. A route in either one refutes
    // it, and any other mix is unsettled.
    bool proven = forth.status == SOLVE_UNSOLVABLE && back.status == SOLVE_UNSOLVABLE;
    bool beaten = forth.status == SOLVE_FOUND || back.status == SOLVE_FOUND;
    p.verdict = proven ? TAG_PROVEN : beaten ? TAG_NOT_PROVEN : TAG_UNSETTLED;
    p.denial = "A to B only: " + forth.words + "; B to A only: " + back.words;
    return p;
}

} // namespace

const std::vector<TagDefinition>& tag_vocabulary()
{
    return VOCABULARY;
}

bool known_tag(const std::string& name)
{
    for (const TagDefinition& t : VOCABULARY)
        if (name == t.name)
            return true;
    return false;
}

const char* verdict_text(TagVerdict verdict)
{
    switch (verdict) {
    case TAG_PROVEN: return "PROVEN";
    case TAG_NOT_PROVEN: return "NOT PROVEN";
    case TAG_UNSETTLED: return "UNSETTLED";
    }
    // Reached only for a value outside the three verdicts.
    return "?";
}

char drawn(const Grid& grid, int col, int row)
{
    // Columns and rows count from 1. A cell outside the grid, or past the end of a short row,
    // reads as a hole '.'.
    if (row < 1 || row > (int)grid.size() || col < 1 || col > (int)grid[row - 1].size())
        return '.';
    return grid[row - 1][col - 1];
}

bool drawn_rail(char c)
{
    return c == '|' || c == '-';
}

bool drawn_arrow(char c)
{
    return c == '^' || c == 'v' || c == '<' || c == '>';
}

std::vector<std::pair<int, int>> teleport_ends(const Grid& grid)
{
    std::vector<std::pair<int, int>> ends;
    // Scans in reading order and keeps the first two ends; any further ends are ignored.
    for (int row = 1; row <= (int)grid.size(); row++)
        for (int col = 1; col <= (int)grid[row - 1].size(); col++)
            if (drawn_teleport(drawn(grid, col, row)) && ends.size() < 2)
                ends.push_back({col, row});
    return ends;
}

bool level_of_grid(const Grid& grid, std::vector<uint8_t>& vrl)
{
    std::string text;
    for (const std::string& line : grid)
        text += line + "\n";
    LevelText level;
    std::string error;
    // On a parse error vrl is left untouched and the error text is dropped.
    if (!level_from_text(text, level, error))
        return false;
    vrl = level.vrl;
    return true;
}

TagProof prove_tag(const std::string& tag, const Grid& grid, const TagOptions& options)
{
    if (tag == "solid") {
        if (!has(grid, plain_solid))
            return absent(tag, "solid tile but the start");
        // Only plain '#' tiles become holes, so the start and the solid teleport end '3' stay.
        return verdict_of(tag, solve_denied(replaced(grid, plain_solid, hole), options, nullptr));
    }
    if (tag == "rail") {
        if (!has(grid, drawn_rail))
            return absent(tag, "rails");
        return verdict_of(tag, solve_denied(replaced(grid, drawn_rail, hole), options, nullptr));
    }
    if (tag == "arrow") {
        if (!has(grid, drawn_arrow))
            return absent(tag, "arrows");
        return verdict_of(tag, solve_denied(replaced(grid, drawn_arrow, hole), options, nullptr));
    }
    if (tag == "teleport") {
        if (teleport_ends(grid).size() < 2)
            return absent(tag, "teleport pair");
        // The teleport ends stay as tiles but no longer move anyone.
        return verdict_of(tag, solve_denied(replaced(grid, drawn_teleport, without_teleport), options, nullptr));
    }
    if (tag == "teleport-both")
        return prove_teleport_both(grid, options);
    // Searches the unchanged level with standing still turned off.
    if (tag == "wait")
        return verdict_of(tag, solve_denied(grid, options, nullptr, false));
    if (tag == "clock")
        return prove_clock(grid, options);
    if (tag == "home") {
        NoHome rule;
        // Scans the whole level area, so the last 'S' in reading order wins, just as in the hub
        // branch below.
        for (int row = 1; row <= LEVEL_ROWS; row++)
            for (int col = 1; col <= LEVEL_COLS; col++)
                if (drawn(grid, col, row) == 'S') {
                    rule.start_col = col;
                    rule.start_row = row;
                }
        return verdict_of(tag, solve_denied(grid, options, &rule));
    }
    if (tag == "hub") {
        NoHub rule;
        for (int row = 1; row <= LEVEL_ROWS; row++)
            for (int col = 1; col <= LEVEL_COLS; col++) {
                char c = drawn(grid, col, row);
                if (!drawn_solid(c))
                    continue;
                // The last start in reading order is the one the game uses.
                if (c == 'S')
                    rule.start_index = (int)rule.solids.size();
                rule.solids.push_back({col, row});
            }
        return verdict_of(tag, solve_denied(grid, options, &rule));
    }
    if (tag == "bounce" || tag == "ping-pong") {
        if (!has(grid, drawn_double))
            return absent(tag, "double tiles");
        NoBounce rule;
        rule.grid = &grid;
        rule.ping_pong = tag == "ping-pong";
        return verdict_of(tag, solve_denied(grid, options, &rule));
    }
    // A name outside the vocabulary returns a proof carrying only the tag and this denial.
    TagProof p;
    p.tag = tag;
    p.denial = "not a tag of the vocabulary";
    return p;
}
