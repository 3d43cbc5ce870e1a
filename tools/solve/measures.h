// What a level asks of a player, measured with the solver: how many real
// choices its route holds, how many of them hide their dead ends, how often
// a careful but aimless player wins anyway, and how much the search effort
// depends on luck. Plus the shape comparisons that keep levels apart.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "solver.h"

// Changes whenever the figures below are worked out differently, so
// figures kept from an earlier run are not mixed with new ones.
constexpr uint64_t MEASURES_VERSION = 4;

struct MeasureOptions {
    int walker_plays = 1000;
    uint64_t walker_seed = 1;
    int orders = 9;                  // direction orders for the median of nodes
    bool decisions = true;           // off: skip the dearest figures, decisions and hidden
    // States one "can the level still be won" search may expand; a count,
    // not seconds, so the figures are the same on every machine.
    uint64_t probe_nodes = 10000;
    // States one search in another direction order may expand; an order
    // that gives up counts with this many (and in `orders_unsettled`).
    uint64_t order_nodes = 250000;
};

struct LevelMeasures {
    SolveResult route;        // the solver's route in the plain direction order
    // Steps of the route where some move the hero survives (not refused,
    // not into a hole) can no longer lead to a win.
    int decisions = 0;
    // Decisions where such a losing move still looks fine two moves on: it
    // does not leave a field that plainly shows the level lost (see
    // plainly_lost) and two safe moves can follow it. A safe move is one a
    // careful player makes: survived and not plainly lost. A dead end in
    // plain sight is no puzzle, so only these hidden ones count as
    // difficulty.
    int hidden = 0;
    // The losing safe moves at those steps, and how many of them look fine
    // one step on: the share of dead ends a player cannot see coming.
    int losing_moves = 0;
    int hidden_moves = 0;
    // Probes that ran out of time; they count as "can still win", so the
    // decision figures are a lower bound when this is not 0.
    int undecided = 0;
    int walker_wins = 0;      // of `walker_plays`
    int walker_plays = 0;
    // The same for a walker that looks two moves ahead (lookahead_walker_wins).
    int lookahead_wins = 0;
    int lookahead_plays = 0;
    uint64_t median_nodes = 0;
    // Over the orders: the fewest nodes, the geometric mean and the most.
    // Every order searches to the end (a route or a proof), so these are
    // the search's own effort, not the cut-off of a budget.
    uint64_t min_nodes = 0;
    double mean_nodes = 0;
    uint64_t max_nodes = 0;
    // Orders more than ten times apart: the level's figure depends on luck.
    bool orders_differ = false;
    // Orders that hit their node budget (figures then a lower bound).
    int orders_unsettled = 0;
    std::vector<uint64_t> nodes_by_order;
    bool needs_wait = false;  // no route unless the hero stands still somewhere
    std::string route_kinds;  // the kinds of tile the route stands on (route_tile_kinds)

    double hidden_share() const { return decisions ? (double)hidden / decisions : 0.0; }
    double walker_share() const { return walker_plays ? (double)walker_wins / walker_plays : 0.0; }
    double lookahead_share() const { return lookahead_plays ? (double)lookahead_wins / lookahead_plays : 0.0; }
    double spare_share() const
    {
        return route.time_limit ? (double)route.seconds_left / route.time_limit : 0.0;
    }
    double forced_share() const
    {
        return route.moves.empty() ? 0.0 : (double)route.forced_moves / (double)route.moves.size();
    }
};

// Solves the level and measures it; `route.status` tells whether the rest
// means anything.
LevelMeasures measure_level(const std::vector<uint8_t>& vrl, const MeasureOptions& options);

// Plays `plays` games that pick uniformly among the safe moves (never
// standing still); returns the number that clear the level.
int careful_walker_wins(const std::vector<uint8_t>& vrl, int plays, uint64_t seed);

// The same, but a move is taken only when another safe move follows it
// (or it completes the level): a player who looks two moves ahead.
int lookahead_walker_wins(const std::vector<uint8_t>& vrl, int plays, uint64_t seed);

// A level's grid as text rows (12 rows of 20 cells, '.' for holes), as in
// the level sources.
using Grid = std::vector<std::string>;
Grid grid_of_text(const std::string& level_text);

// Largest share of cells two levels have in common, over the eight
// rotations and flips of the second and every shift: common cells divided
// by the cell count of the larger level. With `types`, a common cell must
// hold the same kind of tile (arrows and rails turned with the level).
double shape_overlap(const Grid& a, const Grid& b, bool types);

// Share of a level's breakable tiles that another part of the same level
// repeats turned or flipped: the best of the seven non-identity rotations
// and flips and every shift, counting tiles whose image is another
// breakable tile of the same kind.
double mirror_share(const Grid& level);

// The kinds of tile a route stands on, one letter per cell: the start, then
// every cell entered, those an arrow pushes the hero over and both ends of
// a teleport included. o single, O double, # solid ground or the start,
// V vertical rail, H horizontal rail, A arrow (any way), T teleport end.
// Empty when the level does not load.
std::string route_tile_kinds(const std::vector<uint8_t>& vrl, const std::vector<int>& moves);

// The combinations a route needs: every run of three kinds in a row,
// as three letters of route_tile_kinds.
std::set<std::string> kind_triples(const std::string& kinds);
