#include "measures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "game/field.h"
#include "game/level.h"
#include "game/level_text.h"

namespace {

// The parts of the play-field a move can change, cheap to keep and put
// back: every cell that can still break, the hero and the tile count.
struct Position {
    std::vector<std::pair<int, int>> cells;
    std::vector<Cell> values;
    HeroState hero_then;
    LevelSummary summary_then;
};

std::vector<std::pair<int, int>> changing_cells()
{
    std::vector<std::pair<int, int>> out;
    for (int row = 1; row <= LEVEL_ROWS; row++)
        for (int col = 1; col <= LEVEL_COLS; col++) {
            int32_t st = field.cells[col][row].state;
            if (st == SINGLE || st == DOUBLE)
                out.push_back({col, row});
        }
    return out;
}

void keep(Position& p)
{
    p.values.clear();
    for (auto [col, row] : p.cells)
        p.values.push_back(field.cells[col][row]);
    p.hero_then = hero;
    p.summary_then = summary;
}

void put_back(const Position& p)
{
    for (size_t i = 0; i < p.cells.size(); i++)
        field.cells[p.cells[i].first][p.cells[i].second] = p.values[i];
    hero = p.hero_then;
    summary = p.summary_then;
}

// A move a careful player would make: it is not refused, does not drop
// the hero and does not leave a field that plainly shows the level lost.
// Plays it; the caller puts the field back.
bool safe_move(int move, int& frame, int seconds, ClockModel clock, MoveOutcome& out)
{
    out = play_step(move, frame, seconds, clock);
    return out == MOVE_DONE || (out == MOVE_REST && !plainly_lost());
}

// True when a look `depth` moves further still shows a row of safe moves
// (or one that completes the level).
bool looks_open(int frame, int seconds, ClockModel clock, const std::vector<std::pair<int, int>>& cells, int depth)
{
    Position here;
    here.cells = cells;
    keep(here);
    bool open = false;
    for (int move = DIR_UP; move <= DIR_RIGHT && !open; move++) {
        int end = frame;
        MoveOutcome out;
        open = safe_move(move, end, seconds, clock, out) &&
               (depth <= 1 || out == MOVE_DONE || looks_open(end, seconds, clock, cells, depth - 1));
        put_back(here);
    }
    return open;
}

uint64_t splitmix(uint64_t& state)
{
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Direction orders for the median: the plain one and eight spread over
// the other 23 permutations.
const int ORDERS[] = {0, 23, 7, 16, 3, 20, 10, 13, 5, 18, 1, 22};

} // namespace

namespace {

// Random plays among the safe moves; a walker that looks two moves ahead
// takes only those after which another safe move is still open.
int walker_wins(const std::vector<uint8_t>& vrl, int plays, uint64_t seed, bool two_ahead)
{
    int seconds = start_play(vrl.data(), (int)vrl.size());
    if (seconds < 0)
        return 0;
    Position start;
    start.cells = changing_cells();
    keep(start);
    Position before;
    before.cells = start.cells;
    uint64_t random = seed;
    int wins = 0;
    for (int play = 0; play < plays; play++) {
        put_back(start);
        int frame = 0;
        MoveOutcome last = MOVE_REST;
        while (last == MOVE_REST) {
            // Trying the directions in a shuffled order and taking the
            // first safe one picks uniformly among the safe ones.
            int order[4] = {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT};
            for (int i = 3; i > 0; i--)
                std::swap(order[i], order[splitmix(random) % (uint64_t)(i + 1)]);
            keep(before);
            bool moved = false;
            for (int move : order) {
                int end = frame;
                MoveOutcome out;
                bool fine = safe_move(move, end, seconds, CLOCK_SIM, out) &&
                            (!two_ahead || out == MOVE_DONE || looks_open(end, seconds, CLOCK_SIM, start.cells, 1));
                if (!fine) {
                    if (out != MOVE_REFUSED)
                        put_back(before);
                    continue;
                }
                frame = end;
                last = out;
                moved = true;
                break;
            }
            if (!moved)
                break;
        }
        wins += last == MOVE_DONE;
    }
    return wins;
}

} // namespace

int careful_walker_wins(const std::vector<uint8_t>& vrl, int plays, uint64_t seed)
{
    return walker_wins(vrl, plays, seed, false);
}

int lookahead_walker_wins(const std::vector<uint8_t>& vrl, int plays, uint64_t seed)
{
    return walker_wins(vrl, plays, seed, true);
}

LevelMeasures measure_level(const std::vector<uint8_t>& vrl, const MeasureOptions& options)
{
    LevelMeasures m;
    // The search alone, never the walk proof: the proof is given seconds,
    // and the figures must be the same on every machine.
    SolveOptions plain;
    plain.proof = false;
    for (int i = 0; i < options.orders && i < (int)(sizeof ORDERS / sizeof ORDERS[0]); i++) {
        SolveOptions shaken = plain;
        shaken.direction_order = ORDERS[i];
        shaken.node_budget = options.order_nodes;
        SolveResult r = solve_level(vrl.data(), (int)vrl.size(), shaken);
        m.nodes_by_order.push_back(std::min(r.nodes, options.order_nodes));
        m.orders_unsettled += r.status == SOLVE_UNKNOWN;
    }
    if (!m.nodes_by_order.empty()) {
        std::vector<uint64_t> sorted = m.nodes_by_order;
        std::sort(sorted.begin(), sorted.end());
        m.median_nodes = sorted[sorted.size() / 2];
        m.min_nodes = sorted.front();
        m.max_nodes = sorted.back();
        double logs = 0;
        for (uint64_t n : sorted)
            logs += std::log((double)std::max<uint64_t>(n, 1));
        m.mean_nodes = std::exp(logs / (double)sorted.size());
        m.orders_differ = (double)m.max_nodes > 10.0 * (double)std::max<uint64_t>(m.min_nodes, 1);
    }

    m.route = solve_level(vrl.data(), (int)vrl.size(), plain);
    if (m.route.status != SOLVE_FOUND)
        return m;
    if (std::find(m.route.moves.begin(), m.route.moves.end(), 0) != m.route.moves.end()) {
        SolveOptions no_wait = plain;
        no_wait.allow_wait = false;
        m.needs_wait = solve_level(vrl.data(), (int)vrl.size(), no_wait).status != SOLVE_FOUND;
    }

    // Walk the route and at every step try the safe moves it does not take.
    int seconds = start_play(vrl.data(), (int)vrl.size());
    std::vector<std::pair<int, int>> cells = changing_cells();
    Position here;
    here.cells = cells;
    SolveOptions probe = plain;
    probe.node_budget = options.probe_nodes;
    int frame = 0;
    for (int taken : options.decisions ? m.route.moves : std::vector<int>{}) {
        keep(here);
        bool decision = false, hidden = false;
        for (int move = DIR_UP; move <= DIR_RIGHT; move++) {
            if (move == taken)
                continue;
            int end = frame;
            // Any move the hero survives counts here, even one that leaves
            // the level plainly lost: choosing it is still a choice. Only
            // the plainly lost ones show their dead end at once.
            if (play_step(move, end, seconds, plain.clock) == MOVE_REST) {
                bool shows_lost = plainly_lost();
                SolveStatus can = shows_lost ? SOLVE_UNSOLVABLE : can_still_win(end, seconds, probe);
                if (can == SOLVE_UNKNOWN)
                    m.undecided++;
                if (can == SOLVE_UNSOLVABLE) {
                    decision = true;
                    m.losing_moves++;
                    if (!shows_lost && looks_open(end, seconds, plain.clock, cells, 2)) {
                        hidden = true;
                        m.hidden_moves++;
                    }
                }
            }
            put_back(here);
        }
        m.decisions += decision;
        m.hidden += hidden;
        play_step(taken, frame, seconds, plain.clock);
    }

    m.walker_plays = options.walker_plays;
    m.walker_wins = careful_walker_wins(vrl, options.walker_plays, options.walker_seed);
    m.lookahead_plays = options.walker_plays;
    m.lookahead_wins = lookahead_walker_wins(vrl, options.walker_plays, options.walker_seed);
    m.route_kinds = route_tile_kinds(vrl, m.route.moves);
    return m;
}

namespace {

char kind_letter(int col, int row)
{
    if ((col == summary.teleport_a_col && row == summary.teleport_a_row) ||
        (col == summary.teleport_b_col && row == summary.teleport_b_row))
        return tile_char(TELEPORT);
    // Rails and arrows count by what they do, not by their direction.
    CellState state = (CellState)field_cell(col, row).state;
    switch (state) {
    case SINGLE: case DOUBLE: case TELEPORT: return tile_char(state);
    case VERTICAL: return 'V';
    case HORIZONTAL: return 'H';
    case PUSH_UP: case PUSH_DOWN: case PUSH_LEFT: case PUSH_RIGHT: return 'A';
    default: return tile_char(SOLID);
    }
}

} // namespace

std::string route_tile_kinds(const std::vector<uint8_t>& vrl, const std::vector<int>& moves)
{
    int seconds = start_play(vrl.data(), (int)vrl.size());
    if (seconds < 0)
        return "";
    // Kinds as the level begins: a tile keeps its kind in the route after
    // it has cracked or gone.
    char initial[FIELD_COLS][FIELD_ROWS];
    for (int col = 0; col < FIELD_COLS; col++)
        for (int row = 0; row < FIELD_ROWS; row++)
            initial[col][row] = kind_letter(col, row);
    std::string kinds(1, initial[hero.hero_col][hero.hero_row]);
    int frame = 0;
    Cells entered;
    for (int move : moves) {
        entered.clear();
        MoveOutcome out = play_step(move, frame, seconds, SolveOptions{}.clock, &entered);
        for (auto [col, row] : entered)
            if (col >= 0 && col < FIELD_COLS && row >= 0 && row < FIELD_ROWS)
                kinds += initial[col][row];
        if (out != MOVE_REST)
            break;
    }
    return kinds;
}

std::set<std::string> kind_triples(const std::string& kinds)
{
    std::set<std::string> triples;
    for (size_t i = 0; i + 3 <= kinds.size(); i++)
        triples.insert(kinds.substr(i, 3));
    return triples;
}

Grid grid_of_text(const std::string& level_text)
{
    Grid grid;
    std::istringstream in(level_text);
    std::string line;
    bool named = false;
    while (std::getline(in, line) && grid.size() < (size_t)LEVEL_ROWS) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!named && grid.empty() && line.rfind("# ", 0) == 0) {
            named = true;
            continue;
        }
        if (!line.empty() && line[0] == ';')
            continue;
        if (grid.empty() && line.find_first_not_of(" \t") == std::string::npos)
            continue;
        line.resize(LEVEL_COLS, '.');
        for (char& c : line)
            if (c == ' ' || c == 'x')
                c = '.';
        grid.push_back(line);
    }
    grid.resize(LEVEL_ROWS, std::string(LEVEL_COLS, '.'));
    return grid;
}

namespace {

struct Placed {
    int x, y;
    char kind;
};

// The kind a cell counts as when levels are compared: the start is solid
// ground, a teleport marker keeps the tile it sits on.
char kind_of(char c)
{
    // Read from the legend once: the mirror check asks for every cell of
    // every neighbourhood it compares.
    static const std::array<char, 256> kinds = [] {
        std::array<char, 256> k;
        for (int i = 0; i < 256; i++)
            k[(size_t)i] = (char)i;
        for (const TileGlyph& g : TILE_LEGEND)
            k[(unsigned char)g.ch] = level_cell_char(0, g.kind, g.variant, 0);
        return k;
    }();
    return kinds[(unsigned char)c];
}

// Symmetry n of the square (0 is the identity): x' = a x + b y, y' = c x + d y.
struct Symmetry {
    int a, b, c, d;
};
const Symmetry SYMMETRIES[8] = {
    {1, 0, 0, 1}, {-1, 0, 0, 1}, {1, 0, 0, -1}, {-1, 0, 0, -1},
    {0, 1, 1, 0}, {0, -1, 1, 0}, {0, 1, -1, 0}, {0, -1, -1, 0},
};

char turned(char kind, const Symmetry& s)
{
    int dx = 0, dy = 0;
    switch (kind) {
    case '^': dy = -1; break;
    case 'v': dy = 1; break;
    case '<': dx = -1; break;
    case '>': dx = 1; break;
    case '|': case '-':
        return s.b != 0 ? (kind == '|' ? '-' : '|') : kind;
    default: return kind;
    }
    int nx = s.a * dx + s.b * dy, ny = s.c * dx + s.d * dy;
    return nx < 0 ? '<' : nx > 0 ? '>' : ny < 0 ? '^' : 'v';
}

std::vector<Placed> cells_of(const Grid& g, bool breakable_only)
{
    std::vector<Placed> out;
    for (int y = 0; y < (int)g.size(); y++)
        for (int x = 0; x < (int)g[y].size(); x++) {
            char k = kind_of(g[y][x]);
            if (k == '.')
                continue;
            if (breakable_only && k != 'o' && k != 'O')
                continue;
            out.push_back({x, y, k});
        }
    return out;
}

constexpr int SPAN = 64;   // shifts are kept in -SPAN/2..SPAN/2 - 1 per axis

// Best count of pairs (a, image of b) on the same cell over all shifts.
int best_shift(const std::vector<Placed>& a, const std::vector<Placed>& b, const Symmetry& s, bool types,
               bool skip_same_cell)
{
    static int votes[SPAN][SPAN];
    for (auto& row : votes)
        std::fill(std::begin(row), std::end(row), 0);
    int best = 0;
    for (const Placed& q : b) {
        int tx = s.a * q.x + s.b * q.y, ty = s.c * q.x + s.d * q.y;
        char tk = types ? turned(q.kind, s) : 0;
        for (const Placed& p : a) {
            if (types && p.kind != tk)
                continue;
            if (skip_same_cell && p.x == q.x && p.y == q.y)
                continue;
            int dx = p.x - tx + SPAN / 2, dy = p.y - ty + SPAN / 2;
            if (dx < 0 || dy < 0 || dx >= SPAN || dy >= SPAN)
                continue;
            best = std::max(best, ++votes[dx][dy]);
        }
    }
    return best;
}

} // namespace

double shape_overlap(const Grid& a, const Grid& b, bool types)
{
    std::vector<Placed> ca = cells_of(a, false), cb = cells_of(b, false);
    size_t larger = std::max(ca.size(), cb.size());
    if (larger == 0)
        return 0.0;
    int best = 0;
    for (const Symmetry& s : SYMMETRIES)
        best = std::max(best, best_shift(ca, cb, s, types, false));
    return (double)best / (double)larger;
}

double mirror_share(const Grid& level)
{
    // A tile counts as repeated only when its whole 3 x 3 neighbourhood,
    // holes included, reappears turned or flipped: single tiles are
    // alike everywhere, so matching tiles alone would find "mirrors" in
    // any dense field, while a copied room matches cell for cell.
    std::vector<Placed> tiles = cells_of(level, true);
    if (tiles.empty())
        return 0.0;
    // Around the tile, ground that stays counts as one kind: a copy
    // whose arrows were turned into solid ground is still a copy.
    auto kind_at = [&](int x, int y) {
        if (y < 0 || y >= (int)level.size() || x < 0 || x >= (int)level[y].size())
            return '.';
        char k = kind_of(level[y][x]);
        return k == '.' || k == 'o' || k == 'O' ? k : 'g';
    };
    int best = 0;
    static int votes[SPAN][SPAN];
    for (int n = 1; n < 8; n++) {
        const Symmetry& s = SYMMETRIES[n];
        for (auto& row : votes)
            std::fill(std::begin(row), std::end(row), 0);
        std::vector<std::pair<int, int>> shifts;
        for (const Placed& q : tiles) {
            int tx = s.a * q.x + s.b * q.y, ty = s.c * q.x + s.d * q.y;
            char tk = turned(q.kind, s);
            for (const Placed& p : tiles) {
                if (p.kind != tk || (p.x == q.x && p.y == q.y))
                    continue;
                int dx = p.x - tx + SPAN / 2, dy = p.y - ty + SPAN / 2;
                if (dx < 0 || dy < 0 || dx >= SPAN || dy >= SPAN)
                    continue;
                if (votes[dx][dy]++ == 0)
                    shifts.push_back({dx, dy});
            }
        }
        // Tiles matched by the shift are an upper bound of the tiles whose
        // neighbourhoods match, so shifts are looked at best first.
        std::sort(shifts.begin(), shifts.end(), [&](auto u, auto v) {
            return votes[u.first][u.second] > votes[v.first][v.second];
        });
        for (auto [dx, dy] : shifts) {
            if (votes[dx][dy] <= best)
                break;
            int sx = dx - SPAN / 2, sy = dy - SPAN / 2;
            int matched = 0;
            for (const Placed& q : tiles) {
                int px = s.a * q.x + s.b * q.y + sx, py = s.c * q.x + s.d * q.y + sy;
                if (px == q.x && py == q.y)
                    continue;
                bool same = true;
                for (int oy = -1; oy <= 1 && same; oy++)
                    for (int ox = -1; ox <= 1 && same; ox++) {
                        int ix = px + s.a * ox + s.b * oy, iy = py + s.c * ox + s.d * oy;
                        same = kind_at(q.x + ox, q.y + oy) == kind_at(ix, iy);
                    }
                matched += same;
            }
            best = std::max(best, matched);
        }
    }
    return (double)best / (double)tiles.size();
}
