// Exact search for a way through a level, played on the game's own tile
// rules (game/field.h) frame by frame in the level loop's order.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

enum SolveStatus { SOLVE_FOUND = 0, SOLVE_UNSOLVABLE = 1, SOLVE_BAD_LEVEL = 2, SOLVE_UNKNOWN = 3 };

// Which tick pattern the level clock is assumed to follow.
enum ClockModel {
    // Ticks in the first frame and then every 30 frames, as the simulation
    // tool's virtual clock does.
    CLOCK_SIM = 0,
    // The unluckiest real start: a second boundary right after the first
    // frame, so two seconds are gone by the second frame. A route that
    // beats this clock beats every phase of the real one.
    CLOCK_WORST = 1,
};

struct SolveOptions {
    double time_limit_s = 60.0;
    ClockModel clock = CLOCK_WORST;
    // Off: no cutting of hopeless states, only memo and the clock; for
    // checking the cuts against a plain search on small levels.
    bool prune = true;
    // States the first search run may expand before it starts over with a
    // shaken order and twice the budget.
    uint64_t first_run_budget = 250000;
    // States the whole search may expand before it gives up (UNKNOWN); 0
    // for no limit but the time.
    uint64_t node_budget = 0;
    // Set from another thread to stop a search that is no longer wanted;
    // it then ends as UNKNOWN.
    const std::atomic<bool>* cancel = nullptr;
};

struct SolveResult {
    SolveStatus status = SOLVE_UNKNOWN;
    std::string message;          // why a level was rejected, or why it has no route
    std::vector<int> held;        // held buttons, one entry per play frame
    std::vector<int> moves;       // the route: DIR_UP..DIR_RIGHT, 0 for a wait
    int frames = 0;               // play frames up to and including the winning one
    int seconds_left = 0;         // clock of the simulation tool when the level completes
    int time_limit = 0;           // the level's seconds
    int breakable = 0;            // tiles that must go
    int forced_moves = 0;         // moves of the route that were the only safe choice
    uint64_t nodes = 0;           // states expanded
    double elapsed_s = 0.0;
};

// Structural checks every shipped level must pass: one start, zero or two
// teleport ends, no arrows that push the hero around for ever
// (game/level_check.h). Returns the first problem, or an empty string when
// the level is sound. Works on the loaded play-field.
std::string level_structure_problem();

// Loads the level bytes into the play-field and searches.
SolveResult solve_level(const uint8_t* vrl, int size, const SolveOptions& options);

// `{"frames":[{"held":8},...]}`, the input format of vorp-sim.
std::string held_to_json(const std::vector<int>& held);
