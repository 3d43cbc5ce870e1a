// A second way to settle a level that the search cannot settle in time: the
// level stated as a satisfiability problem and handed to a SAT solver.
//
// What is stated is a relaxation that is looser than the game: a walk of at
// most so many moves over the level's move graph (arrows and teleports
// folded into the moves) that steps onto every single tile once and every
// double tile twice and never onto a tile after it is gone. Every route of
// the game is such a walk (leave out its waits), so "no such walk" proves
// "no route". The other way round it only proposes: a walk found is a
// candidate that the caller plays on the rules before calling it a route.
#pragma once
#include <atomic>
#include <string>
#include <utility>
#include <vector>

struct WalkGraph {
    struct Cell {
        int col, row;
        int visits;              // 1 single, 2 double, 0 ground (or a tile the walk does not track)
        // 1 single, 2 double, 0 ground or a teleport end, also where
        // `visits` leaves a tile untracked for an arrow that pushes the
        // hero straight back onto it.
        int breaks = 0;
    };
    struct Move {
        int from, to;            // indices into `cells`; the same for a push straight back
        int direction;           // DIR_UP..DIR_RIGHT
        int frames = 6;          // from rest to rest, pushes and jumps included
    };
    std::vector<Cell> cells;     // the cells the hero can come to rest on
    std::vector<Move> moves;
    int start = 0;
    // When the hero stands on a tile (breaks > 0): the times he must still
    // step onto it.
    int start_needs = 0;
};

struct WalkAnswer {
    enum Kind { UNDECIDED, NO_WALK, WALK } kind = UNDECIDED;
    std::vector<int> moves;                   // WALK: the candidate's directions
    std::vector<std::pair<int, int>> cells;   // NO_WALK: tiles that cannot all be broken together
};

// False in a build without a SAT library (the browser's): find_walk then
// always answers UNDECIDED.
bool walk_proof_available();

// Looks for a walk of at most `max_moves` moves; gives up after `seconds`
// or when `cancel` is set.
WalkAnswer find_walk(const WalkGraph& graph, int max_moves, double seconds, const std::atomic<bool>* cancel);
