// What a level's drawing holds that its route does not need: tiles of the
// special kinds that could be holes, and how far the field falls apart
// where the route crosses it once.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "measures.h"

// A rail, an arrow or the teleport pair (both ends) that the level can do
// without: made holes, the level still has a route.
struct Ornament {
    std::string kind;                        // "rail", "arrow" or "teleport pair"
    std::vector<std::pair<int, int>> cells;  // column, row from 1
    SolveStatus without = SOLVE_UNKNOWN;     // FOUND: decoration; UNKNOWN: not settled
    int route_moves = 0;                     // the route without it
};

// Every rail, arrow and the teleport pair, each tried as holes.
std::vector<Ornament> try_without_ornaments(const Grid& grid, double seconds_each);

struct PartsFigure {
    int parts = 1;               // the most pieces the field falls into
    int col = 0, row = 0;        // at the cut that gives them (0 when no cut splits it)
};

// Cuts the field of tiles (every cell drawn with a tile) at each cell the
// route enters exactly once (the start counts as entered as the level
// begins) and counts the pieces of the tiles left, joined side by side
// and through the teleport pair.
PartsFigure parts_of(const Grid& grid, const std::vector<uint8_t>& vrl, const std::vector<int>& route);

// The pieces of tiles in a grid with one cell (column, row from 1) cut
// out; 0, 0 cuts nothing.
int pieces_without(const Grid& grid, int col, int row);
