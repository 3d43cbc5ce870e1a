#include "solver.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "core/game_state.h"
#include "game/field.h"
#include "game/level.h"
#include "game/level_check.h"
#include "game/play_step.h"
#include "walk_proof.h"
#include "tour_proof.h"

namespace {

// A cell whose tile can still change: every tile that starts breakable.
struct DynamicCell {
    int col, row;
    bool teleport_end;
};

struct CellValue {
    int32_t kind, variant, state, steps;
};

// Everything the rules change between two moves, apart from the clock.
struct Snapshot {
    HeroState hero;
    int32_t tiles_left;
    std::vector<CellValue> cells;
};

struct Key {
    uint64_t a, b;
    bool operator==(const Key& o) const { return a == o.a && b == o.b; }
};

struct KeyHash {
    size_t operator()(const Key& k) const { return (size_t)(k.a ^ (k.b * 0x9e3779b97f4a7c15ull)); }
};

using Outcome = FrameEnd;
constexpr Outcome OUT_REST = GOES_ON, OUT_DONE = LEVEL_DONE, OUT_FELL = FELL, OUT_TIME_UP = TIME_UP;

constexpr int ANY_BUDGET = 1 << 30;

// A state the search has been to: the earliest frame, the budget it was
// searched with (ANY_BUDGET when searched out), and whether it is still on
// the search's path.
struct Seen {
    int frame;
    int budget;
    bool on_path;
};

struct Child {
    int move;          // DIR_* or 0 for a wait
    int end_frame;     // first frame after the move
    int order;         // smaller is tried first
    Snapshot snap;
    std::string rule_memory;   // the denied technique's memory after the move
};

constexpr int MAX_FRAMES_PER_MOVE = 2000;

struct Search {
    std::vector<DynamicCell> dyn;
    int time_total = 0;
    ClockModel clock = CLOCK_WORST;
    std::chrono::steady_clock::time_point started;
    double time_limit_s = 60.0;
    bool gave_up = false;
    uint64_t nodes = 0;
    std::unordered_map<Key, Seen, KeyHash> memo;
    int round = 0;   // the search round under way (ROUND_BUDGETS)
    std::vector<int> route;
    std::vector<int> route_forced;
    int final_frame = 0;
    bool teleports = false;
    bool prune = true;
    // Only the cuts anyone sees by looking at the field (see plainly_lost):
    // every neighbour counts as a way, and no counting of steps.
    bool plain_cuts = false;
    uint64_t node_budget = 0;
    // States the search spends below a state before it asks counted_out
    // of it; 0 for never.
    uint64_t count_check_nodes = 0;
    bool proof_used = false;
    bool settled_by_walk = false;
    std::vector<std::pair<int, int>> proof_cells;   // tiles the walk proof found cannot all break
    const std::atomic<bool>* cancel = nullptr;
    void (*pause_point)() = nullptr;
    bool allow_wait = true;
    int rank[5] = {0, 1, 2, 3, 4};   // tie order of wait and the four directions
    // The moves the rules allow from each cell, whatever tiles have gone:
    // rails refuse sideways steps, an arrow allows only its push.
    bool step[FIELD_COLS][FIELD_ROWS][4] = {};
    // Where the search's cut test found the level lost, for the verdict.
    int dead_col = 0, dead_row = 0;
    // A technique the route may not use, and what it remembers of the
    // route to the position under search.
    const RouteRule* rule = nullptr;
    std::string rule_memory;
};

bool breakable(int32_t state)
{
    return state == SINGLE || state == DOUBLE;
}

bool is_teleport_end(int col, int row)
{
    return (col == summary.teleport_a_col && row == summary.teleport_a_row) ||
           (col == summary.teleport_b_col && row == summary.teleport_b_row);
}

int ticks_by_frame(ClockModel clock, int frame)
{
    if (clock == CLOCK_SIM)
        return 1 + frame / 30;
    return frame == 0 ? 1 : 2 + (frame - 1) / 30;
}

int time_left_after(const Search& s, int frame)
{
    return s.time_total - ticks_by_frame(s.clock, frame);
}

Snapshot take_snapshot(const Search& s)
{
    Snapshot snap;
    snap.hero = hero;
    snap.tiles_left = summary.tiles_left;
    snap.cells.reserve(s.dyn.size());
    for (const DynamicCell& d : s.dyn) {
        const Cell& c = field.cells[d.col][d.row];
        snap.cells.push_back({c.kind, c.variant, c.state, c.steps});
    }
    return snap;
}

void restore(const Search& s, const Snapshot& snap)
{
    hero = snap.hero;
    summary.tiles_left = snap.tiles_left;
    for (size_t i = 0; i < s.dyn.size(); i++) {
        Cell& c = field.cells[s.dyn[i].col][s.dyn[i].row];
        const CellValue& v = snap.cells[i];
        c.kind = v.kind;
        c.variant = v.variant;
        c.state = v.state;
        c.steps = v.steps;
    }
}

uint64_t mix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 33);
}

Key state_key(const Search& s)
{
    uint64_t a = 0x243f6a8885a308d3ull, b = 0x13198a2e03707344ull;
    uint64_t hero_word = (uint64_t)hero.hero_col | (uint64_t)hero.hero_row << 8 |
                         (uint64_t)hero.idle_frames << 16;
    a = mix(a, hero_word);
    b = mix(b, hero_word * 31 + 7);
    uint64_t word = 0;
    int used = 0;
    for (const DynamicCell& d : s.dyn) {
        const Cell& c = field.cells[d.col][d.row];
        uint64_t v = (uint64_t)(c.state & 3) * 3 + (uint64_t)std::min<int32_t>(c.steps, 2);
        word = word << 4 | v;
        if (++used == 16) {
            a = mix(a, word);
            b = mix(b ^ 0x5bd1e995u, word + 0x1234567);
            word = 0;
            used = 0;
        }
    }
    a = mix(a, word);
    b = mix(b ^ 0x5bd1e995u, word + 0x1234567);
    // Positions that differ in what a denied technique remembers of the
    // route are different positions.
    for (char c : s.rule_memory) {
        a = mix(a, (uint64_t)(uint8_t)c + 0x100);
        b = mix(b, (uint64_t)(uint8_t)c * 131 + 17);
    }
    return {a, b};
}

// One play frame of the level loop from the movement step on, on the
// solver's clock. `request` is the held direction or DIR_NONE.
Outcome play_frame(const Search& s, int frame, int request, bool* refused = nullptr)
{
    return play_one_frame(request, time_left_after(s, frame), refused);
}

// Plays one move (a direction, or 0 for waiting until the tile under the
// hero gives way once) from rest to rest. Returns the outcome and the first
// frame after it in `frame`. A refused direction leaves everything as it
// was and sets `refused`.
Outcome play_move(const Search& s, int move, int& frame, bool* refused = nullptr, Cells* entered = nullptr)
{
    if (move == 0) {
        for (int n = 0; n < MAX_FRAMES_PER_MOVE; n++) {
            bool gives_way = hero.idle_frames == IDLE_BREAK_FRAMES;
            Outcome out = play_frame(s, frame++, DIR_NONE);
            if (out != OUT_REST || gives_way)
                return out;
        }
        return OUT_FELL;
    }
    HeroState before = hero;
    bool said_no = false;
    Outcome out = play_frame(s, frame, move, &said_no);
    if (said_no) {
        hero = before;
        if (refused)
            *refused = true;
        return OUT_REST;
    }
    // The hero's cell changes when a step starts, an arrow pushes him on
    // or a teleport sends him away: each change is a cell entered.
    auto note = [&] {
        std::pair<int, int> at{hero.hero_col, hero.hero_row};
        if (entered && (entered->empty() || entered->back() != at))
            entered->push_back(at);
    };
    note();
    frame++;
    for (int n = 0; out == OUT_REST && hero.moving != DIR_NONE; n++) {
        if (n == MAX_FRAMES_PER_MOVE)
            return OUT_FELL;
        out = play_frame(s, frame++, DIR_NONE);
        note();
    }
    return out;
}

bool passable(int col, int row)
{
    if (is_teleport_end(col, row))
        return true;
    const Cell& c = field_cell(col, row);
    if (c.state == EMPTY)
        return false;
    // The tile the hero stands on goes the moment he leaves it.
    if (col == hero.hero_col && row == hero.hero_row && c.state == SINGLE && c.steps == 1)
        return false;
    return true;
}

constexpr int DC[4] = {0, 0, -1, 1};
constexpr int DR[4] = {-1, 1, 0, 0};
constexpr int OPPOSITE[4] = {1, 0, 3, 2};

int push_of(int32_t state)
{
    switch (state) {
    case PUSH_UP: return 0;
    case PUSH_DOWN: return 1;
    case PUSH_LEFT: return 2;
    case PUSH_RIGHT: return 3;
    }
    return -1;
}

// Asks the rules themselves which steps they allow: the hero is put on
// every tile in turn and tries each direction. A breakable tile allows the
// same steps whatever is left of it, and no other tile ever changes, so
// the answers hold for the whole search.
void build_graph(Search& s)
{
    HeroState saved = hero;
    for (int col = 1; col <= LEVEL_COLS; col++)
        for (int row = 1; row <= LEVEL_ROWS; row++) {
            Cell& here = field.cells[col][row];
            int push = push_of(here.state);
            for (int d = 0; d < 4; d++) {
                bool ok = false;
                if (push >= 0) {
                    ok = d == push;   // the push itself asks nobody
                } else {
                    // A hole where a tile has gone allows what the tile did,
                    // so the answers do not depend on what is left.
                    Cell& there = field.cells[col + DC[d]][row + DR[d]];
                    Cell keep_here = here, keep_there = there;
                    if (here.state == EMPTY)
                        here.state = SINGLE;
                    hero = HeroState{};
                    hero.hero_col = col;
                    hero.hero_row = row;
                    ok = try_move(d + 1);
                    here = keep_here;
                    there = keep_there;
                }
                s.step[col][row][d] = ok;
            }
        }
    hero = saved;
}

// Two cells the hero can pass between in at least one direction.
bool linked(const Search& s, int col, int row, int d)
{
    int nc = col + DC[d], nr = row + DR[d];
    return s.step[col][row][d] || (nc >= 1 && nc <= LEVEL_COLS && nr >= 1 && nr <= LEVEL_ROWS &&
                                   s.step[nc][nr][OPPOSITE[d]]);
}

// Depth-first walk over the cells the hero could still cross, rooted at
// the hero, finding the tiles that split the rest of the field: a tile
// that breaks behind him can be crossed only so often, so it cannot have
// more untouched parts beyond it than that.
struct CutSearch {
    const Search* s;
    int disc[FIELD_COLS][FIELD_ROWS];
    int low[FIELD_COLS][FIELD_ROWS];
    int timer;
    bool dead;
    int dead_col, dead_row;
    // passable() for every cell, worked out once per check: the walk and
    // the dead-end count ask about each cell several times.
    bool open[FIELD_COLS][FIELD_ROWS];
};

void mark_open(CutSearch& k)
{
    for (int col = 0; col < FIELD_COLS; col++)
        for (int row = 0; row < FIELD_ROWS; row++)
            k.open[col][row] = col >= 1 && col <= LEVEL_COLS && row >= 1 && row <= LEVEL_ROWS && passable(col, row);
}

int tile_weight(int col, int row)
{
    if (col == hero.hero_col && row == hero.hero_row)
        return 0;
    return breakable(field_cell(col, row).state) ? 1 : 0;
}

// Times the hero can still leave a cell into an untouched part: 1 for a
// tile that breaks when left, 2 for one that survives one more leaving,
// and "many" (0 here) for ground that stays.
int crossings_left(int col, int row)
{
    const Cell& c = field_cell(col, row);
    bool is_hero = col == hero.hero_col && row == hero.hero_row;
    if (is_teleport_end(col, row))
        return 0;
    if (c.state == SINGLE)
        return is_hero && c.steps == 1 ? 1 : is_hero ? 2 : 1;
    if (c.state == DOUBLE)
        return 2;
    return 0;
}

int cut_walk(CutSearch& k, int col, int row)
{
    k.disc[col][row] = k.low[col][row] = ++k.timer;
    int tiles = tile_weight(col, row);
    int separated = 0;
    bool root = col == hero.hero_col && row == hero.hero_row;
    auto edge = [&](int nc, int nr) {
        if (nc == hero.hero_col && nr == hero.hero_row) {
            // The hero may step from his cell into any neighbour, even
            // when the cell goes behind him.
            k.low[col][row] = std::min(k.low[col][row], k.disc[nc][nr]);
            return;
        }
        if (!k.open[nc][nr])
            return;
        if (k.disc[nc][nr] == 0) {
            int below = cut_walk(k, nc, nr);
            tiles += below;
            k.low[col][row] = std::min(k.low[col][row], k.low[nc][nr]);
            if ((root || k.low[nc][nr] >= k.disc[col][row]) && below > 0)
                separated++;
        } else {
            k.low[col][row] = std::min(k.low[col][row], k.disc[nc][nr]);
        }
    };
    for (int d = 0; d < 4; d++)
        if (linked(*k.s, col, row, d))
            edge(col + DC[d], row + DR[d]);
    if (k.s->teleports && col == summary.teleport_a_col && row == summary.teleport_a_row)
        edge(summary.teleport_b_col, summary.teleport_b_row);
    else if (k.s->teleports && col == summary.teleport_b_col && row == summary.teleport_b_row)
        edge(summary.teleport_a_col, summary.teleport_a_row);
    int crossings = crossings_left(col, row);
    // A single tile can be crossed into one part beyond it, a double into
    // two (in, back, on); the hero's own cell counts what is left of it.
    if (crossings > 0 && separated > crossings && !k.dead) {
        k.dead = true;
        k.dead_col = col;
        k.dead_row = row;
    }
    return tiles;
}

// True when the remaining tiles cannot all be broken any more, whatever
// the hero does: a tile cut off from him, a tile that splits the field
// into more parts than it can be crossed into, or a tile he could enter
// but never leave again (the last tile must be left onto ground that
// stays).
std::string at_cell(int col, int row)
{
    return " at column " + std::to_string(col) + ", row " + std::to_string(row);
}

constexpr int MANY = 1 << 20;

bool is_hero_cell(int col, int row)
{
    return col == hero.hero_col && row == hero.hero_row;
}

// Times the hero must still step onto a tile before it is gone: a single
// once, a double twice (it cracks into a single the first time it is left,
// or turns single while he waits on it, and either way must be entered
// again); the tile he stands on counts the entering already done.
int entries_needed(int col, int row)
{
    const Cell& c = field_cell(col, row);
    int need = c.state == SINGLE ? 1 : c.state == DOUBLE ? 2 : 0;
    if (is_hero_cell(col, row) && c.steps == 1)
        need--;
    return need;
}

// How often the hero can still step onto a cell: breakable tiles only as
// often as they need, ground that stays (and teleport ends, whose tread
// counts a teleport skips) as often as he likes.
int entries_left(const CutSearch& k, int col, int row)
{
    if (!k.open[col][row])
        return 0;
    if (is_teleport_end(col, row) || !breakable(field_cell(col, row).state))
        return MANY;
    return entries_needed(col, row);
}

// True when the remaining tiles cannot all be broken any more, whatever
// the hero does. `why`, when given, gets the reason in words and the
// search its cell: the editor shows both.
bool hopeless(Search& s, std::string* why = nullptr)
{
    if (!s.prune)
        return false;
    auto because = [&](const std::string& text, int col = 0, int row = 0) {
        if (why) {
            *why = text;
            s.dead_col = col;
            s.dead_row = row;
        }
        return true;
    };
    static thread_local CutSearch cut;   // a solver may run on a worker thread
    memset(cut.disc, 0, sizeof cut.disc);
    cut.s = &s;
    cut.timer = 0;
    cut.dead = false;
    if (hero.hero_col < 1 || hero.hero_col > LEVEL_COLS || hero.hero_row < 1 || hero.hero_row > LEVEL_ROWS)
        return because("the hero starts off the field");
    mark_open(cut);
    cut_walk(cut, hero.hero_col, hero.hero_row);
    if (cut.dead)
        return because("the tile" + at_cell(cut.dead_col, cut.dead_row) +
                           " leads to more parts of the field than it can be crossed",
                       cut.dead_col, cut.dead_row);

    // Where the hero can still get to, following the moves the rules allow
    // in their direction: arrows push one way, rails refuse a side.
    static thread_local bool reach[FIELD_COLS][FIELD_ROWS];
    memset(reach, 0, sizeof reach);
    if (s.plain_cuts) {
        // Every neighbour a way: the cut walk has found the same cells.
        for (int col = 0; col < FIELD_COLS; col++)
            for (int row = 0; row < FIELD_ROWS; row++)
                reach[col][row] = cut.disc[col][row] != 0;
    } else {
        int queue[FIELD_COLS * FIELD_ROWS][2], head = 0, tail = 0;
        reach[hero.hero_col][hero.hero_row] = true;
        queue[tail][0] = hero.hero_col;
        queue[tail++][1] = hero.hero_row;
        while (head < tail) {
            int col = queue[head][0], row = queue[head++][1];
            auto visit = [&](int nc, int nr) {
                if (nc < 1 || nc > LEVEL_COLS || nr < 1 || nr > LEVEL_ROWS || reach[nc][nr] || !cut.open[nc][nr])
                    return;
                reach[nc][nr] = true;
                queue[tail][0] = nc;
                queue[tail++][1] = nr;
            };
            for (int d = 0; d < 4; d++)
                if (s.step[col][row][d])
                    visit(col + DC[d], row + DR[d]);
            if (s.teleports && col == summary.teleport_a_col && row == summary.teleport_a_row)
                visit(summary.teleport_b_col, summary.teleport_b_row);
            else if (s.teleports && col == summary.teleport_b_col && row == summary.teleport_b_row)
                visit(summary.teleport_a_col, summary.teleport_a_row);
        }
    }

    int hangers[FIELD_COLS][FIELD_ROWS] = {};
    for (const DynamicCell& d : s.dyn) {
        const Cell& c = field.cells[d.col][d.row];
        if (!breakable(c.state) || is_hero_cell(d.col, d.row))
            continue;
        if (cut.disc[d.col][d.row] == 0 || !reach[d.col][d.row])
            return because("nobody can reach the tile" + at_cell(d.col, d.row), d.col, d.row);
        if (d.teleport_end)
            continue;
        int exits = 0, exit_col = 0, exit_row = 0, ways_out = 0;
        for (int k = 0; k < 4; k++) {
            int nc = d.col + DC[k], nr = d.row + DR[k];
            if (cut.open[nc][nr] && linked(s, d.col, d.row, k)) {
                exits++;
                exit_col = nc;
                exit_row = nr;
            }
            ways_out += cut.open[nc][nr] && s.step[d.col][d.row][k];
        }
        if (ways_out == 0)
            return because("the tile" + at_cell(d.col, d.row) + " has no way off it", d.col, d.row);
        bool next_to_hero = abs(d.col - hero.hero_col) + abs(d.row - hero.hero_row) == 1;
        if (exits == 1 && !next_to_hero) {
            // Its one neighbour is a single tile the hero must stand on to
            // step in: that tile breaks behind him and he is shut in.
            const Cell& n = field_cell(exit_col, exit_row);
            bool hero_there = exit_col == hero.hero_col && exit_row == hero.hero_row;
            if (n.state == SINGLE && !is_teleport_end(exit_col, exit_row) && !hero_there)
                return because("the dead end" + at_cell(d.col, d.row) + " shuts the hero in", d.col, d.row);
        }
        if (exits == 1 && !next_to_hero) {
            // A dead end the hero cannot step into from where he stands is
            // left the way it was entered, so its one
            // neighbour is crossed once more for it (a double dead end
            // too: waiting on it turns it single in one visit). A double
            // there (untouched, or holding the hero on his first visit)
            // has room for one such round trip only; a second dead end on
            // it shuts the hero in.
            const Cell& n = field_cell(exit_col, exit_row);
            if (n.state == DOUBLE && !is_teleport_end(exit_col, exit_row)) {
                if (++hangers[exit_col][exit_row] > 1)
                    return because("two dead ends hang on the double tile" + at_cell(exit_col, exit_row),
                                   exit_col, exit_row);
            }
        }
        // Every time the hero steps onto the tile he must step off it again
        // onto a neighbour, and every neighbour takes only as many steps as
        // it has left (a double twice, a single once); he can only come
        // from a neighbour he has stepped onto, or stands on.
        if (c.steps != 0 || s.plain_cuts)
            continue;
        int need = entries_needed(d.col, d.row), room_out = 0, room_in = 0;
        for (int k = 0; k < 4 && (room_out < need || room_in < need); k++) {
            int nc = d.col + DC[k], nr = d.row + DR[k];
            if (s.step[d.col][d.row][k])
                room_out += entries_left(cut, nc, nr);
            if (nc >= 1 && nc <= LEVEL_COLS && nr >= 1 && nr <= LEVEL_ROWS && s.step[nc][nr][OPPOSITE[k]])
                room_in += !is_hero_cell(nc, nr)                 ? entries_left(cut, nc, nr)
                           : breakable(field_cell(nc, nr).state) ? 1 + entries_needed(nc, nr)
                                                                 : MANY;
        }
        if (room_out < need || room_in < need)
            return because(std::string(c.state == DOUBLE ? "the double tile" : "the tile") + at_cell(d.col, d.row) +
                               " cannot be stepped onto and off " + (need == 2 ? "twice" : "once") +
                               " any more: its neighbours give way first",
                           d.col, d.row);
    }

    // Every step goes to a cell of the other colour of a chessboard, so
    // the tiles of each colour are stepped onto in turn; only ground that
    // stays can take the steps that do not come out even. A teleport
    // jumps to any colour, so a level with one is left out.
    if (!s.teleports && !s.plain_cuts) {
        int hero_colour = (hero.hero_col + hero.hero_row) & 1;
        int need_same = 0, need_other = 0;
        bool ground_same = false, ground_other = false;
        for (int col = 1; col <= LEVEL_COLS; col++)
            for (int row = 1; row <= LEVEL_ROWS; row++) {
                bool same = ((col + row) & 1) == hero_colour;
                const Cell& c = field.cells[col][row];
                if (breakable(c.state)) {
                    (same ? need_same : need_other) += entries_needed(col, row);
                } else if (c.state != EMPTY && cut.disc[col][row] != 0) {
                    (same ? ground_same : ground_other) = true;
                }
            }
        // The n steps still to come land ceil(n/2) times on the other
        // colour and floor(n/2) times on the hero's own, and the last one
        // on ground that stays. Ground of one colour only fixes whether n
        // is even, and the tiles of the other colour take their steps
        // exactly: with ground on his own colour only, n is even and the
        // other colour needs one step more than his; with ground on the
        // other colour only, n is odd and it needs no more than his.
        bool fails = need_same + need_other > 0 &&
                     ((!ground_same && !ground_other) || (ground_same && !ground_other && need_other <= need_same) ||
                      (!ground_same && ground_other && need_other > need_same));
        if (fails)
            return because("the tiles on the squares of one colour need " + std::to_string(std::max(need_same, need_other)) +
                           " more steps and those on the other colour " +
                           std::to_string(std::min(need_same, need_other)) +
                           ", but every step changes colour and no ground that stays evens them out");
    }
    return false;
}

// Moves still needed at the least: one onto every tile for each time it
// must still be entered, and one more off the last of them onto ground that
// stays. Only without teleports: a teleport end takes a tread no step made.
int moves_needed(const Search& s)
{
    int entries = 0;
    for (const DynamicCell& d : s.dyn)
        entries += entries_needed(d.col, d.row);
    bool on_tile = breakable(field_cell(hero.hero_col, hero.hero_row).state);
    return entries > 0 || on_tile ? entries + 1 : 0;
}

int remaining_work(const Search& s)
{
    int work = 0;
    for (const DynamicCell& d : s.dyn) {
        int32_t st = field.cells[d.col][d.row].state;
        work += st == SINGLE ? 1 : st == DOUBLE ? 2 : 0;
    }
    return work;
}

// The latest frame in which completing still counts: every earlier frame
// must have left time on the clock.
int last_completion_frame(const Search& s)
{
    int frame = 0;
    while (time_left_after(s, frame) > 0)
        frame++;
    return frame;
}

int onward_exits()
{
    int exits = 0;
    for (int k = 0; k < 4; k++) {
        int nc = hero.hero_col + DC[k], nr = hero.hero_row + DR[k];
        const Cell& c = field_cell(nc, nr);
        if (c.state != EMPTY)
            exits += breakable(c.state) ? 1 : 2;
    }
    return exits;
}

// Asks the denied technique, if any, about the move just played from
// (from_col, from_row); `memory` is the route's so far and becomes the
// memory after the move.
bool rule_allows(const Search& s, int from_col, int from_row, int move, const Cells& entered, std::string& memory)
{
    return !s.rule || s.rule->allows(from_col, from_row, hero.hero_col, hero.hero_row, move, entered, memory);
}

bool out_of_time(Search& s)
{
    if (s.node_budget && s.nodes > s.node_budget)
        s.gave_up = true;
    if (s.cancel && (s.nodes & 255) == 1 && s.cancel->load(std::memory_order_relaxed))
        s.gave_up = true;
    if ((s.nodes & 63) == 0) {
        if (s.pause_point)
            s.pause_point();
        double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.started).count();
        if (spent > s.time_limit_s)
            s.gave_up = true;
    }
    return s.gave_up;
}

// True when the moves the clock still allows from the field as it stands
// cannot be counted out to break every tile (tour_proof.h). Dear next to
// the cut test, so the search asks it only of a state whose first moves
// have already cost it many states.
bool counted_out(Search& s, int frame, int last_frame);

// The effort of one asking.
constexpr int COUNT_CHECK_CONFLICTS = 2000;

// What a search below a state found: a route, proof that there is none, or
// neither because it was not allowed to look everywhere.
enum Finding { NONE_BELOW = 0, ROUTE_BELOW = 1, NOT_SEARCHED_OUT = 2 };

// Depth-first search that may stray from the preferred move only so far:
// taking the n-th best move of a state spends n of `budget`. The search is
// run with a budget of 0, 1, 2, ... (limited discrepancy search), so a wrong
// turn of the ordering near the root costs one more round, not a search of
// everything behind it. A round in which no move was left out for want of
// budget has looked everywhere: then "no route" is proven.
int search(Search& s, int frame, int last_frame, int budget)
{
    s.nodes++;
    if (out_of_time(s))
        return NOT_SEARCHED_OUT;
    // Every move takes six frames. With teleports a move may break two
    // tiles (the one left and a teleport end entered a second time).
    int least_moves = s.teleports ? (remaining_work(s) + 1) / 2 : moves_needed(s);
    if (frame + 6 * least_moves - 1 > last_frame)
        return NONE_BELOW;
    Key key = state_key(s);
    auto seen = s.memo.find(key);
    if (seen != s.memo.end() && seen->second.frame <= frame) {
        // Here earlier with at least as much time left: on the path above
        // (any route from here is one from there), searched out, or
        // searched with at least this budget.
        if (seen->second.on_path || seen->second.budget == ANY_BUDGET)
            return NONE_BELOW;
        if (seen->second.budget >= budget)
            return NOT_SEARCHED_OUT;
    }
    s.memo[key] = {frame, budget, true};

    Snapshot here = take_snapshot(s);
    const std::string memory_here = s.rule_memory;
    const int from_col = hero.hero_col, from_row = hero.hero_row;
    Cells entered;
    std::vector<Child> children;
    const Cell& under = field_cell(hero.hero_col, hero.hero_row);
    bool may_wait = s.allow_wait && under.state == DOUBLE && under.steps == 0;
    for (int move = may_wait ? 0 : 1; move <= DIR_RIGHT; move++) {
        restore(s, here);
        int end = frame;
        Outcome out;
        entered.clear();
        if (move == 0) {
            out = play_move(s, 0, end);
        } else {
            bool refused = false;
            out = play_move(s, move, end, &refused, s.rule ? &entered : nullptr);
            if (refused)
                continue;
        }
        if (out == OUT_FELL || out == OUT_TIME_UP)
            continue;
        std::string memory = memory_here;
        if (!rule_allows(s, from_col, from_row, move, entered, memory))
            continue;
        if (out == OUT_DONE) {
            s.route.push_back(move);
            s.route_forced.push_back(0);
            s.final_frame = end - 1;
            return ROUTE_BELOW;
        }
        if (hopeless(s))
            continue;
        int order = onward_exits() * 16 + s.rank[move];
        children.push_back({move, end, order, take_snapshot(s), memory});
    }
    // Fewest ways on first: a tile with one way left must be taken now.
    std::stable_sort(children.begin(), children.end(),
                     [](const Child& x, const Child& y) { return x.order < y.order; });
    bool left_out = false;
    uint64_t checked_at = s.nodes;
    for (size_t i = 0; i < children.size(); i++) {
        int cost = i == 0 ? 0 : 1;
        if (cost > budget) {
            left_out = true;
            break;
        }
        const Child& child = children[i];
        restore(s, child.snap);
        s.rule_memory = child.rule_memory;
        s.route.push_back(child.move);
        s.route_forced.push_back(children.size() == 1);
        int below = search(s, child.end_frame, last_frame, budget - cost);
        if (below == ROUTE_BELOW)
            return ROUTE_BELOW;
        s.route.pop_back();
        s.route_forced.pop_back();
        if (s.gave_up) {
            // Not searched to the end: a later search must look again.
            s.memo.erase(key);
            return NOT_SEARCHED_OUT;
        }
        left_out = left_out || below == NOT_SEARCHED_OUT;
        if (s.prune && s.count_check_nodes && s.nodes - checked_at >= s.count_check_nodes &&
            i + 1 < children.size()) {
            checked_at = s.nodes;
            restore(s, here);
            if (counted_out(s, frame, last_frame)) {
                left_out = false;
                break;
            }
        }
    }
    s.memo[key] = {frame, left_out ? budget : ANY_BUDGET, false};
    return left_out ? NOT_SEARCHED_OUT : NONE_BELOW;
}

// Rounds of the search with growing budgets, from `origin`; resumes at the
// round a time limit interrupted. True with a route in the search.
// The budgets of the rounds. Rounds of 0, 1, 2, 4, 8 and then no limit,
// counting a move's rank or one per move off the preferred one, were
// measured on the shipped levels in all nine orders: both took several
// times the nodes of one unlimited round (a route here is mostly many late
// corrections, which a discrepancy budget makes dear), so one round it is;
// the machinery stays for a better ordering to use.
constexpr int ROUND_BUDGETS[] = {ANY_BUDGET - 1};
constexpr int ROUNDS = sizeof ROUND_BUDGETS / sizeof ROUND_BUDGETS[0];

bool search_rounds(Search& s, const Snapshot& origin, int first_frame, int last_frame)
{
    for (; s.round < ROUNDS; s.round++) {
        restore(s, origin);
        s.rule_memory.clear();   // every search starts where the route does
        s.route.clear();
        s.route_forced.clear();
        int found = search(s, first_frame, last_frame, ROUND_BUDGETS[s.round]);
        if (found == ROUTE_BELOW)
            return true;
        if (found == NONE_BELOW || s.gave_up)
            return false;
    }
    return false;
}

int held_bit(int direction)
{
    switch (direction) {
    case DIR_UP: return 1;
    case DIR_DOWN: return 2;
    case DIR_LEFT: return 4;
    case DIR_RIGHT: return 8;
    }
    return 0;
}

// Where the search starts, kept to play candidate routes from.
struct Origin {
    Snapshot snap;
    int frame;
};

// The moves of the level as the walk proof sees them: from every cell the
// hero can come to rest on, each move played on the rules from a fresh
// field, arrows pushing and teleports sending him on to where he stops.
WalkGraph walk_graph(Search& s, const Origin& origin)
{
    Search probe;
    probe.clock = s.clock;
    probe.time_total = 1 << 20;
    WalkGraph g;
    static thread_local int index[FIELD_COLS][FIELD_ROWS];
    for (auto& column : index)
        std::fill(std::begin(column), std::end(column), -1);
    auto add = [&](int col, int row) {
        if (index[col][row] < 0) {
            index[col][row] = (int)g.cells.size();
            int32_t st = field_cell(col, row).state;
            int visits = is_teleport_end(col, row) ? 0 : st == SINGLE ? 1 : st == DOUBLE ? 2 : 0;
            g.cells.push_back({col, row, visits, visits});
        }
        return index[col][row];
    };
    restore(s, origin.snap);
    g.start = add(hero.hero_col, hero.hero_row);
    g.start_needs = entries_needed(hero.hero_col, hero.hero_row);
    for (size_t u = 0; u < g.cells.size(); u++) {
        for (int d = DIR_UP; d <= DIR_RIGHT; d++) {
            restore(s, origin.snap);
            hero = HeroState{};
            hero.hero_col = g.cells[u].col;
            hero.hero_row = g.cells[u].row;
            int frame = 0;
            bool refused = false;
            Outcome out = play_move(probe, d, frame, &refused);
            if (refused || out == OUT_FELL || out == OUT_TIME_UP)
                continue;
            int v = add(hero.hero_col, hero.hero_row);
            // Pushed back onto the tile he left: it is left and entered in
            // one move, which the walk's counters do not follow.
            if (v == (int)u)
                g.cells[u].visits = 0;
            g.moves.push_back({(int)u, v, d, frame});
        }
    }
    restore(s, origin.snap);
    return g;
}

bool counted_out(Search& s, int frame, int last_frame)
{
    Origin origin{take_snapshot(s), frame};
    return tour_impossible(walk_graph(s, origin), (last_frame - frame + 1) / 6, COUNT_CHECK_CONFLICTS, s.cancel);
}

// Plays a candidate walk on the rules from the origin; true, with the
// route and its last frame in the search, when it completes the level.
bool walk_completes(Search& s, const Origin& origin, const std::vector<int>& moves)
{
    restore(s, origin.snap);
    int frame = origin.frame;
    std::vector<int> route;
    std::string memory;
    Cells entered;
    for (int move : moves) {
        int from_col = hero.hero_col, from_row = hero.hero_row;
        entered.clear();
        Outcome out = play_move(s, move, frame, nullptr, &entered);
        route.push_back(move);
        // A walk that uses the denied technique is no route here.
        if ((out == OUT_REST || out == OUT_DONE) && !rule_allows(s, from_col, from_row, move, entered, memory))
            break;
        if (out == OUT_DONE) {
            s.route = route;
            s.route_forced.assign(route.size(), 0);
            s.final_frame = frame - 1;
            return true;
        }
        if (out != OUT_REST)
            break;
    }
    restore(s, origin.snap);
    return false;
}

// Ties between equally promising moves are broken by the n-th permutation
// of the four directions, in lexical order.
void set_direction_order(Search& s, int order)
{
    std::vector<int> pool = {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT};
    int n = ((order % 24) + 24) % 24;
    const int factorial[4] = {6, 2, 1, 1};
    for (int place = 0; place < 4; place++) {
        int pick = n / factorial[place];
        n %= factorial[place];
        s.rank[pool[pick]] = place + 1;
        pool.erase(pool.begin() + pick);
    }
}

// The orders the turns of one search go through, spread over all 24.
constexpr int TURN_ORDERS[] = {0, 23, 7, 16, 3, 20, 10, 13, 5};

double seconds_since(const Search& s)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.started).count();
}

// What a proof of no walk says: the tiles it is about, or the clock.
std::string walk_reason(const WalkAnswer& answer, int most_moves)
{
    return answer.cells.empty()
               ? "no walk of at most " + std::to_string(most_moves) +
                     " moves steps onto every single tile once and every double twice"
           : answer.cells.size() == 1
               ? "the tile" + at_cell(answer.cells[0].first, answer.cells[0].second) +
                     " cannot be broken on any walk the clock allows"
               : std::to_string(answer.cells.size()) +
                     " tiles (marked) cannot all be stepped on as often as they need on any walk "
                     "the clock allows";
}

// One try of the walk proof with `seconds`; true when it settled the
// level (a proof in `s.proof_cells` and `why`, or a route played to the
// end in the search).
bool try_walk_proof(Search& s, const Origin& origin, int last_frame, double seconds, std::string* why)
{
    int most_moves = (last_frame - origin.frame + 1) / 6;
    WalkGraph graph = walk_graph(s, origin);
    // The counted form first: it stays small on large fields, and what it
    // leaves open the walk with move numbers may still settle.
    double began = seconds_since(s);
    WalkAnswer answer = find_tour(graph, most_moves, seconds, s.cancel);
    if (answer.kind == WalkAnswer::WALK && walk_completes(s, origin, answer.moves)) {
        s.proof_used = true;
        return true;
    }
    if (answer.kind != WalkAnswer::NO_WALK) {
        double left = seconds - (seconds_since(s) - began);
        answer = left > 0 ? find_walk(graph, most_moves, left, s.cancel) : WalkAnswer{};
    }
    s.proof_used = true;
    if (answer.kind == WalkAnswer::NO_WALK) {
        s.proof_cells = answer.cells;
        if (why)
            *why = walk_reason(answer, most_moves);
        return true;
    }
    return answer.kind == WalkAnswer::WALK && walk_completes(s, origin, answer.moves);
}

// Looks for tiles the counted walk from `origin` shows cannot all be broken
// (in `s.proof_cells` and `why`), for a verdict the search reached without
// a reason.
void name_unbreakable(Search& s, const Origin& origin, int last_frame, std::string* why)
{
    WalkAnswer answer = find_tour(walk_graph(s, origin), (last_frame - origin.frame + 1) / 6, 1.0, s.cancel);
    restore(s, origin.snap);
    if (answer.kind != WalkAnswer::NO_WALK)
        return;
    s.proof_cells = answer.cells;
    *why = walk_reason(answer, (last_frame - origin.frame + 1) / 6);
}

// The search in turns of doubling time: the first for `search_first_s`,
// each later one twice as long as the one before, up to the time limit.
// Between two turns of the search the walk proof gets its turn, and each
// search turn breaks ties in another direction order: which order finds a
// route fast is luck (on the shipped levels the fastest of nine orders
// often needs a hundredth of the nodes of the slowest), and the table of
// searched-out states is shared, so no turn repeats the work of another.
// The proof starts afresh each turn, which at most doubles its cost. With
// `proof` off the search runs in one turn, in the order asked for: the
// level measures count its nodes.
bool settle(Search& s, int last_frame, const SolveOptions& options, int first_frame, std::string* why)
{
    Origin origin{take_snapshot(s), first_frame};
    bool turns = options.proof && s.prune;
    bool walk = turns && walk_proof_available();
    double limit = s.time_limit_s;
    double slice = turns ? std::max(options.search_first_s, 0.0) : limit;
    // With no time for it the search does not start: the proof goes first.
    bool searching = !walk || slice > 0;
    if (!searching)
        slice = limit;
    for (int turn = 0;; turn++) {
        double until = std::min(limit, seconds_since(s) + slice);
        if (searching) {
            restore(s, origin.snap);
            s.gave_up = false;
            s.time_limit_s = until;
            if (turns)
                set_direction_order(s, options.direction_order + TURN_ORDERS[turn % 9]);
            if (search_rounds(s, origin.snap, first_frame, last_frame))
                return true;
            s.round = 0;
            bool budget_hit = s.node_budget && s.nodes > s.node_budget;
            bool cancelled = s.cancel && s.cancel->load();
            if (!s.gave_up || !turns || budget_hit || cancelled || until >= limit)
                return false;
        } else {
            if (try_walk_proof(s, origin, last_frame, until - seconds_since(s), why)) {
                s.gave_up = false;
                s.settled_by_walk = true;
                return s.proof_cells.empty() && !s.route.empty();
            }
            restore(s, origin.snap);
            s.route.clear();
            s.route_forced.clear();
            if (seconds_since(s) >= limit || (s.cancel && s.cancel->load())) {
                s.gave_up = true;
                return false;
            }
        }
        if (walk)
            searching = !searching;
        slice = std::max(2 * slice, 0.05);
    }
}

void set_up_search(Search& s, int seconds, const SolveOptions& options)
{
    s.clock = options.clock;
    s.time_total = seconds;
    s.time_limit_s = options.time_limit_s;
    s.prune = options.prune;
    s.allow_wait = options.allow_wait;
    s.node_budget = options.node_budget;
    s.count_check_nodes = options.count_check_nodes;
    s.cancel = options.cancel;
    s.pause_point = options.pause_point;
    s.rule = options.rule;
    s.rule_memory.clear();
    set_direction_order(s, options.direction_order);
    s.started = std::chrono::steady_clock::now();
    s.teleports = summary.teleport_a_col != 0 || summary.teleport_b_col != 0;
    for (int row = 1; row <= LEVEL_ROWS; row++)
        for (int col = 1; col <= LEVEL_COLS; col++)
            if (breakable(field.cells[col][row].state))
                s.dyn.push_back({col, row, is_teleport_end(col, row)});
    build_graph(s);
}

} // namespace

std::string level_structure_problem()
{
    std::vector<LevelProblem> problems = field_problems(field);
    return problems.empty() ? "" : problems.front().text;
}

SolveResult solve_level(const uint8_t* vrl, int size, const SolveOptions& options)
{
    SolveResult result;
    game = GameState{};
    clear_field();
    load_level_bytes(vrl, size);
    reset_animations();
    field_sound = nullptr;
    result.time_limit = summary.time_left;
    result.breakable = summary.tiles_left;

    std::string problem = level_structure_problem();
    if (!problem.empty()) {
        result.status = SOLVE_BAD_LEVEL;
        result.message = problem;
        return result;
    }

    Search s;
    set_up_search(s, summary.time_left, options);
    place_hero();
    hero.step_frame = 0;
    hero.idle_frames = 0;

    bool found;
    Origin first_state{take_snapshot(s), 0};
    if (summary.tiles_left == 0) {
        found = true;   // complete in the first frame, before any move
        s.final_frame = 0;
    } else {
        found = !hopeless(s, &result.message) && settle(s, last_completion_frame(s), options, 0, &result.message);
    }
    if (!found && !s.gave_up && result.message.empty() && s.prune && walk_proof_available()) {
        // The search ran out of states without one cut that says why: the
        // counted walk names the tiles that cannot all be broken.
        name_unbreakable(s, first_state, last_completion_frame(s), &result.message);
    }

    result.nodes = s.nodes;
    result.proved_by_walk = s.settled_by_walk;
    result.elapsed_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.started).count();
    if (!found) {
        result.status = s.gave_up ? SOLVE_UNKNOWN : SOLVE_UNSOLVABLE;
        if (result.status == SOLVE_UNSOLVABLE && result.message.empty())
            result.message = s.prune ? "every route falls, runs out of time or strands a tile"
                                     : "no route breaks every tile in time";
        if (result.status == SOLVE_UNKNOWN)
            result.message.clear();
        else if (!s.proof_cells.empty())
            result.reason_cells = s.proof_cells;
        else if (s.dead_col != 0)
            result.reason_cells.push_back({s.dead_col, s.dead_row});
        return result;
    }

    // Replay the route on a fresh field to write down the held buttons.
    clear_field();
    load_level_bytes(vrl, size);
    place_hero();
    int frame = 0;
    for (int move : s.route) {
        int start = frame;
        play_move(s, move, frame);
        result.held.push_back(held_bit(move));
        for (int f = start + 1; f < frame; f++)
            result.held.push_back(0);
    }
    result.status = SOLVE_FOUND;
    result.moves = s.route;
    for (int forced : s.route_forced)
        result.forced_moves += forced;
    result.frames = s.final_frame + 1;
    result.seconds_left = result.time_limit - ticks_by_frame(CLOCK_SIM, s.final_frame);
    return result;
}

std::string held_to_json(const std::vector<int>& held)
{
    std::string out = "{\"frames\":[";
    for (size_t i = 0; i < held.size(); i++) {
        if (i)
            out += ',';
        out += "{\"held\":" + std::to_string(held[i]) + "}";
    }
    out += "]}";
    return out;
}

int start_play(const uint8_t* vrl, int size, std::string* problem)
{
    game = GameState{};
    clear_field();
    load_level_bytes(vrl, size);
    reset_animations();
    field_sound = nullptr;
    std::string why = level_structure_problem();
    if (!why.empty()) {
        if (problem)
            *problem = why;
        return -1;
    }
    place_hero();
    hero.step_frame = 0;
    hero.idle_frames = 0;
    return summary.time_left;
}

MoveOutcome play_step(int move, int& frame, int seconds, ClockModel clock, Cells* entered)
{
    Search s;
    s.clock = clock;
    s.time_total = seconds;
    bool refused = false;
    Outcome out = play_move(s, move, frame, &refused, entered);
    if (refused)
        return MOVE_REFUSED;
    switch (out) {
    case OUT_DONE: return MOVE_DONE;
    case OUT_FELL: return MOVE_FELL;
    case OUT_TIME_UP: return MOVE_TIME_UP;
    case OUT_REST: break;
    }
    return MOVE_REST;
}

bool plainly_lost()
{
    Search s;
    s.teleports = summary.teleport_a_col != 0 || summary.teleport_b_col != 0;
    for (int row = 1; row <= LEVEL_ROWS; row++)
        for (int col = 1; col <= LEVEL_COLS; col++)
            if (breakable(field.cells[col][row].state))
                s.dyn.push_back({col, row, is_teleport_end(col, row)});
    s.plain_cuts = true;
    for (auto& column : s.step)
        for (auto& cell : column)
            for (bool& way : cell)
                way = true;
    return summary.tiles_left > 0 && hopeless(s);
}

SolveStatus can_still_win(int frame, int seconds, const SolveOptions& options, uint64_t* nodes)
{
    PlayField saved_field = field;
    LevelSummary saved_summary = summary;
    HeroState saved_hero = hero;
    FieldAnimations saved_anims = field_anims;

    Search s;
    set_up_search(s, seconds, options);
    SolveStatus status;
    if (summary.tiles_left == 0) {
        status = SOLVE_FOUND;
    } else if (hopeless(s)) {
        status = SOLVE_UNSOLVABLE;
    } else {
        bool found = settle(s, last_completion_frame(s), options, frame, nullptr);
        status = found ? SOLVE_FOUND : s.gave_up ? SOLVE_UNKNOWN : SOLVE_UNSOLVABLE;
    }
    if (nodes)
        *nodes = s.nodes;

    field = saved_field;
    summary = saved_summary;
    hero = saved_hero;
    field_anims = saved_anims;
    return status;
}
