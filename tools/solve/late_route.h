// The proof of a clock level: a way of clearing every tile that only the
// clock rules out. The search lifts the clock and looks for a route that
// never stands still and never comes back to a position it has been in
// (the hero on the same cell with the same tiles left, so no dawdling on
// ground that stays), yet completes after the level's clock has run out.
#pragma once
#include <cstdint>
#include <vector>

#include "solver.h"

struct LateRoute {
    // FOUND: such a route, in `moves`; UNSOLVABLE: every such route ends
    // in time (or none clears the field); UNKNOWN: gave up.
    SolveStatus status = SOLVE_UNKNOWN;
    std::vector<int> moves;
    int frames = 0;       // play frames up to and including the completing one
    int seconds = 0;      // the level's clock
    uint64_t nodes = 0;
};

LateRoute find_late_route(const std::vector<uint8_t>& vrl, double time_limit_s, uint64_t node_budget = 0);
