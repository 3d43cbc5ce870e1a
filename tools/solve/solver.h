// Exact search for a way through a level, played on the game's own tile
// rules (game/field.h) frame by frame in the level loop's order.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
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

struct RouteRule;

struct SolveOptions {
    double time_limit_s = 60.0;
    ClockModel clock = CLOCK_WORST;
    // Off: no cutting of hopeless states, only memo and the clock; for
    // checking the cuts against a plain search on small levels.
    bool prune = true;
    // Kept for callers of the earlier searches, which started over with
    // doubling budgets; the search now runs to the end in one go, keeping
    // every state it has refuted, and this is not used.
    uint64_t first_run_budget = 250000;
    // Where the search has not settled the level within `search_first_s`,
    // it takes turns with the walk proof (walk_proof.h), each turn twice
    // as long as the one before, up to the time limit. Off, or in a build
    // without a SAT library, the search alone decides. A `search_first_s`
    // of 0 asks the proof first.
    bool proof = true;
    double search_first_s = 0.1;
    // A state whose search has cost this many states is asked whether its
    // moves can still be counted out to break every tile (a SAT model; not
    // in a build without one), and cut when they cannot. 0: never asked.
    uint64_t count_check_nodes = 1000;
    // States the whole search may expand before it gives up (UNKNOWN); 0
    // for no limit but the time.
    uint64_t node_budget = 0;
    // Set from another thread to stop a search that is no longer wanted;
    // it then ends as UNKNOWN.
    const std::atomic<bool>* cancel = nullptr;
    // Called every few dozen states of the search. A caller that shares its
    // one thread with a window (the browser's editor without a worker)
    // hands the window its turns from here; it may set *cancel.
    void (*pause_point)() = nullptr;
    // Off: the hero never stands still to let a double give way; a level
    // that still has a route can be played without knowing about waiting.
    bool allow_wait = true;
    // Which of the 24 orders of the four directions breaks ties between
    // equally promising moves; 0 is up, down, left, right. Search effort
    // swings with it, so levels are compared by the median over several.
    int direction_order = 0;
    // A technique the route may not use (see RouteRule); none when null.
    const RouteRule* rule = nullptr;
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
    // UNSOLVABLE: the cells the reason is about (column, row), for the
    // editor to mark; empty when the reason is a count over the whole field.
    std::vector<std::pair<int, int>> reason_cells;
    bool proved_by_walk = false;  // the walk proof settled it (a proof of no route, or a route it proposed)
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

// Play on the loaded field one move at a time, for measuring levels.
enum MoveOutcome { MOVE_REST = 0, MOVE_DONE, MOVE_FELL, MOVE_TIME_UP, MOVE_REFUSED };

// Loads the level and puts the hero on the start as a level begins.
// Returns the level's seconds, or -1 (with the reason in `problem`) when
// the level is malformed.
int start_play(const uint8_t* vrl, int size, std::string* problem = nullptr);

// Plays one move (DIR_UP..DIR_RIGHT, or 0 to stand still until the tile
// underfoot gives way once) from rest to rest; `frame` is the play frame
// the move starts in and becomes the first frame after it. With `entered`,
// every cell the hero enters on the way (column, row; pushed on by an
// arrow or sent on by a teleport too) is added to it.
using Cells = std::vector<std::pair<int, int>>;
MoveOutcome play_step(int move, int& frame, int seconds, ClockModel clock, Cells* entered = nullptr);

// A technique denied to the search, to prove that a level needs it: asked
// about every move of a route (from where the hero stood to where he comes
// to rest, 0 for a wait, with the cells he entered on the way), it says
// whether the route may take it. What it must remember of the route so
// far it keeps in `memory` (empty as the level begins), which the search
// counts as part of the position.
struct RouteRule {
    virtual ~RouteRule() = default;
    virtual bool allows(int from_col, int from_row, int to_col, int to_row, int move, const Cells& entered,
                        std::string& memory) const = 0;
};

// True when the field as it stands already shows that the level is lost
// to anyone who looks: a tile cut off from the hero, a tile that would
// have to be crossed more often than it can bear, a dead end with no way
// back. The solver's own cut test, without any search.
bool plainly_lost();

// Whether the level can still be completed from the field as it stands in
// play frame `frame`. The field is left as it was found.
SolveStatus can_still_win(int frame, int seconds, const SolveOptions& options, uint64_t* nodes = nullptr);
