#include "late_route.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "game/field.h"
#include "game/level.h"

namespace {

// With this many seconds the clock never runs out in a search.
constexpr int LIFTED_SECONDS = 1 << 20;

struct Saved {
    std::vector<Cell> cells;
    HeroState hero_then;
    LevelSummary summary_then;
};

enum Found { NONE = 0, ROUTE = 1, NONE_HERE = 2 };

struct LateSearch {
    std::vector<std::pair<int, int>> breakable;   // every cell that starts breakable
    int seconds = 0;
    std::chrono::steady_clock::time_point started;
    double time_limit_s = 0;
    uint64_t node_budget = 0;
    uint64_t nodes = 0;
    bool gave_up = false;
    std::unordered_set<uint64_t> on_path;
    // Positions from which no late route exists whatever came before, with
    // the latest frame that was shown for: arriving no later ends no later.
    std::unordered_map<uint64_t, int> refuted;
    std::vector<int> route;
    int final_frame = 0;
    int ground = 0;       // cells of ground that stays (start, solid, rails, arrows, teleports)
    int arrows = 0;
    int first_late_frame = 0;
};

Saved save(const LateSearch& s)
{
    Saved v;
    for (auto [col, row] : s.breakable)
        v.cells.push_back(field.cells[col][row]);
    v.hero_then = hero;
    v.summary_then = summary;
    return v;
}

void put_back(const LateSearch& s, const Saved& v)
{
    for (size_t i = 0; i < s.breakable.size(); i++)
        field.cells[s.breakable[i].first][s.breakable[i].second] = v.cells[i];
    hero = v.hero_then;
    summary = v.summary_then;
}

uint64_t position_key(const LateSearch& s)
{
    uint64_t h = 0xcbf29ce484222325ull;
    auto add = [&](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
    add((uint64_t)hero.hero_col | (uint64_t)hero.hero_row << 8 | (uint64_t)hero.idle_frames << 16);
    for (auto [col, row] : s.breakable) {
        const Cell& c = field.cells[col][row];
        add((uint64_t)(c.state & 15) << 4 | (uint64_t)std::min<int32_t>(c.steps, 3));
    }
    return h;
}

// The clock of the simulation tool, the kinder of the two: the level is
// lost in the first frame that leaves no second on it, unless it was
// completed in that frame.
bool ends_late(int seconds, int final_frame)
{
    return final_frame >= 1 && seconds - (1 + (final_frame - 1) / 30) <= 0;
}

bool out_of_budget(LateSearch& s)
{
    if (s.node_budget && s.nodes > s.node_budget)
        s.gave_up = true;
    if ((s.nodes & 63) == 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - s.started).count() > s.time_limit_s)
        s.gave_up = true;
    return s.gave_up;
}

bool on_ground(int col, int row)
{
    int32_t st = field_cell(col, row).state;
    return st != SINGLE && st != DOUBLE;
}

// The latest a route from here can complete. Without coming back to a
// position, the hero crosses each cell of ground at most once while the
// tiles stay as they are; they change at most twice per step onto a tile
// (trodden, then left), and a move takes at most six frames, plus six for
// each arrow it can be pushed over.
bool cannot_end_late(const LateSearch& s, int frame)
{
    int64_t entries = 0;
    for (auto [col, row] : s.breakable) {
        int32_t st = field.cells[col][row].state;
        entries += st == SINGLE ? 1 : st == DOUBLE ? 2 : 0;
    }
    int64_t moves = entries + (2 * entries + 1) * s.ground;
    return frame + moves * 6 * (1 + s.arrows) < s.first_late_frame;
}

int late_search(LateSearch& s, int frame)
{
    s.nodes++;
    if (out_of_budget(s))
        return NONE_HERE;
    if (cannot_end_late(s, frame))
        return NONE;
    uint64_t key = position_key(s);
    if (s.on_path.count(key))
        return NONE_HERE;   // coming back is dawdling, ruled out on this route only
    auto known = s.refuted.find(key);
    if (known != s.refuted.end() && known->second >= frame)
        return NONE;
    s.on_path.insert(key);

    struct Next {
        int move, end;
        bool ground;
        Saved after;
    };
    Saved here = save(s);
    std::vector<Next> next;
    for (int move = DIR_UP; move <= DIR_RIGHT; move++) {
        put_back(s, here);
        int end = frame;
        MoveOutcome out = play_step(move, end, LIFTED_SECONDS, CLOCK_SIM);
        if (out == MOVE_DONE && ends_late(s.seconds, end - 1)) {
            s.route.push_back(move);
            s.final_frame = end - 1;
            s.on_path.erase(key);
            return ROUTE;
        }
        if (out != MOVE_REST || plainly_lost())
            continue;
        next.push_back({move, end, on_ground(hero.hero_col, hero.hero_row), save(s)});
    }
    // The long way first: ground that stays takes time and breaks nothing.
    std::stable_sort(next.begin(), next.end(), [](const Next& a, const Next& b) { return a.ground > b.ground; });
    int result = NONE;
    for (const Next& n : next) {
        put_back(s, n.after);
        s.route.push_back(n.move);
        int below = late_search(s, n.end);
        if (below == ROUTE)
            return ROUTE;
        s.route.pop_back();
        if (below == NONE_HERE)
            result = NONE_HERE;
        if (s.gave_up)
            break;
    }
    s.on_path.erase(key);
    if (result == NONE) {
        int& latest = s.refuted[key];
        latest = std::max(latest, frame);
    }
    return result;
}

} // namespace

LateRoute find_late_route(const std::vector<uint8_t>& vrl, double time_limit_s, uint64_t node_budget)
{
    LateRoute answer;
    LateSearch s;
    s.seconds = start_play(vrl.data(), (int)vrl.size());
    answer.seconds = s.seconds;
    if (s.seconds < 0) {
        answer.status = SOLVE_BAD_LEVEL;
        return answer;
    }
    for (int row = 1; row <= LEVEL_ROWS; row++)
        for (int col = 1; col <= LEVEL_COLS; col++)
        {
            int32_t st = field.cells[col][row].state;
            if (st == SINGLE || st == DOUBLE)
                s.breakable.push_back({col, row});
            else if (st != EMPTY)
                s.ground++;
            s.arrows += st == PUSH_UP || st == PUSH_DOWN || st == PUSH_LEFT || st == PUSH_RIGHT;
        }
    // The first frame whose completion comes too late (see ends_late).
    s.first_late_frame = 30 * (s.seconds - 1) + 1;
    s.started = std::chrono::steady_clock::now();
    s.time_limit_s = time_limit_s;
    s.node_budget = node_budget;
    int found = summary.tiles_left == 0 ? NONE : late_search(s, 0);
    answer.nodes = s.nodes;
    if (found == ROUTE) {
        // Played again on the level's own clock, the route must run out of time.
        start_play(vrl.data(), (int)vrl.size());
        int frame = 0;
        MoveOutcome last = MOVE_REST;
        for (int move : s.route) {
            last = play_step(move, frame, s.seconds, CLOCK_SIM);
            if (last != MOVE_REST)
                break;
        }
        answer.status = last == MOVE_TIME_UP ? SOLVE_FOUND : SOLVE_UNKNOWN;
        answer.moves = s.route;
        answer.frames = s.final_frame + 1;
        return answer;
    }
    answer.status = s.gave_up ? SOLVE_UNKNOWN : SOLVE_UNSOLVABLE;
    return answer;
}
