// The solver's word on a shared level, for its start screen. A level with
// no route can still be played; the line says so beforehand.
#include "frame/shared_verdict.h"

#include "solver.h"

std::string shared_level_verdict(const std::vector<uint8_t>& vrl)
{
    SolveOptions options;
    // The player waits for this before the level starts.
    options.time_limit_s = 3.0;
    SolveResult r = solve_level(vrl.data(), (int)vrl.size(), options);
    switch (r.status) {
    case SOLVE_FOUND: return "SOLVER: A ROUTE OF " + std::to_string(r.moves.size()) + " MOVES";
    case SOLVE_UNSOLVABLE: return "SOLVER: NO ROUTE. PLAY IT ANYWAY";
    case SOLVE_BAD_LEVEL: return "SOLVER: BROKEN LEVEL. PLAY IT ANYWAY";
    default: return "SOLVER: NO ANSWER IN TIME";
    }
}
