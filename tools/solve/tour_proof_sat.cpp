// The set of moves of tour_proof.h stated for CaDiCaL.
//
// Ground that the hero can walk around on without touching a tile (a
// stretch of solid tiles and rails) is one node: moves inside it cost
// nothing and are not counted. Each remaining move gets a count in unary
// (x >= 1, x >= 2), bounded by the tile at either end; a move from ground
// to other ground that cannot lead back without a tile is only marked as
// used, and the ground at its ends is let off its balance. Counts are added
// up with totalizers. "Hangs together" is added lazily: a solution whose
// used moves leave some part unreachable from the start gets a clause that
// a move into that part is used, and the solver is asked again.
#include "tour_proof.h"

#include "sat_deadline.h"

#include <cadical.hpp>

#include <algorithm>
#include <deque>
#include <functional>

namespace {

struct Model {
    CaDiCaL::Solver sat;
    int next = 1;
    int yes = 0;   // a variable fixed true

    int fresh() { return next++; }
    void clause(const std::vector<int>& lits)
    {
        for (int l : lits)
            sat.add(l);
        sat.add(0);
    }
};

// Sorted unary sum of `in`: result[k] holds exactly when at least k + 1 of
// the inputs hold, for k below `limit` (result[limit - 1] then also stands
// for every larger sum).
std::vector<int> count_up(Model& m, const std::vector<int>& in, int limit)
{
    if (in.empty() || limit <= 0)
        return {};
    if (in.size() == 1)
        return in;
    std::vector<int> left(in.begin(), in.begin() + (long)in.size() / 2);
    std::vector<int> right(in.begin() + (long)in.size() / 2, in.end());
    std::vector<int> a = count_up(m, left, limit), b = count_up(m, right, limit);
    int size = std::min<int>((int)(a.size() + b.size()), limit);
    std::vector<int> c(size);
    for (int& lit : c)
        lit = m.fresh();
    int na = (int)a.size(), nb = (int)b.size();
    for (int i = 0; i <= na; i++)
        for (int j = 0; j <= nb; j++) {
            if (i + j > 0) {
                // i of a and j of b hold: at least i + j of c.
                std::vector<int> cl;
                if (i > 0)
                    cl.push_back(-a[i - 1]);
                if (j > 0)
                    cl.push_back(-b[j - 1]);
                cl.push_back(c[std::min(i + j, size) - 1]);
                m.clause(cl);
            }
            if (i + j + 1 <= size) {
                // Fewer than i + 1 of a and fewer than j + 1 of b: fewer
                // than i + j + 1 of c.
                std::vector<int> cl;
                if (i < na)
                    cl.push_back(a[i]);
                if (j < nb)
                    cl.push_back(b[j]);
                cl.push_back(-c[i + j]);
                m.clause(cl);
            }
        }
    return c;
}

// One node of the model: a tile, or a stretch of ground.
struct Node {
    int visits = 0;                 // tiles only: 1 single, 2 double
    int need_in = 0, need_out = 0;  // tiles only: entries and leavings still to come
    std::vector<int> cells;         // indices into the graph's cells
    std::vector<int> in, out;       // edge indices
    bool balanced = true;           // ground with a one-way move to other ground is not
    int act = 0, end = 0, enough = 0;
};

struct Edge {
    int from, to;                   // nodes
    int cell_from, cell_to, direction;
    bool slow;                      // a push or a jump: more than one step's frames
    std::vector<int> bits;          // unary count; one "used" bit for ground to ground
    bool counted = true;
};

// The nodes that the moves counted above zero reach from `from`.
std::vector<bool> reached_by(const std::vector<Node>& nodes, const std::vector<Edge>& edges,
                             const std::vector<int>& count, int from)
{
    std::vector<bool> seen(nodes.size(), false);
    std::vector<int> todo{from};
    seen[from] = true;
    while (!todo.empty()) {
        int u = todo.back();
        todo.pop_back();
        for (int e : nodes[u].out)
            if (count[e] > 0 && !seen[edges[e].to]) {
                seen[edges[e].to] = true;
                todo.push_back(edges[e].to);
            }
    }
    return seen;
}

// Strongly connected parts of the ground, over moves between ground cells.
std::vector<int> ground_parts(const WalkGraph& g, const std::vector<std::vector<int>>& succ, int& parts)
{
    int n = (int)g.cells.size();
    std::vector<int> part(n, -1), index(n, -1), low(n, 0), stack;
    std::vector<bool> on_stack(n, false);
    int counter = 0;
    parts = 0;
    std::function<void(int)> visit = [&](int u) {
        index[u] = low[u] = counter++;
        stack.push_back(u);
        on_stack[u] = true;
        for (int v : succ[u]) {
            if (g.cells[v].breaks > 0)
                continue;
            if (index[v] < 0) {
                visit(v);
                low[u] = std::min(low[u], low[v]);
            } else if (on_stack[v]) {
                low[u] = std::min(low[u], index[v]);
            }
        }
        if (low[u] == index[u]) {
            for (;;) {
                int v = stack.back();
                stack.pop_back();
                on_stack[v] = false;
                part[v] = parts;
                if (v == u)
                    break;
            }
            parts++;
        }
    };
    for (int u = 0; u < n; u++)
        if (g.cells[u].breaks == 0 && index[u] < 0)
            visit(u);
    return part;
}

// Moves inside the stretch of ground (or the tile) of `from` to every
// cell of it, found breadth first; -1 elsewhere. `came` and `how` give the
// way back.
std::vector<int> ground_search(const WalkGraph& g, const std::vector<std::vector<int>>& moves_from,
                               const std::vector<int>& node_of, int from, std::vector<int>* came = nullptr,
                               std::vector<int>* how = nullptr)
{
    int n = (int)g.cells.size();
    std::vector<int> dist(n, -1);
    if (came) {
        came->assign(n, -1);
        how->assign(n, -1);
    }
    std::deque<int> queue{from};
    dist[from] = 0;
    while (!queue.empty()) {
        int u = queue.front();
        queue.pop_front();
        for (int k : moves_from[u]) {
            const WalkGraph::Move& mv = g.moves[k];
            if (node_of[mv.to] != node_of[from] || dist[mv.to] >= 0)
                continue;
            dist[mv.to] = dist[u] + 1;
            if (came) {
                (*came)[mv.to] = u;
                (*how)[mv.to] = mv.direction;
            }
            queue.push_back(mv.to);
        }
    }
    return dist;
}

std::vector<int> ground_distances(const WalkGraph& g, const std::vector<std::vector<int>>& moves_from,
                                  const std::vector<int>& node_of, int from)
{
    return ground_search(g, moves_from, node_of, from);
}

std::vector<int> ground_path(const WalkGraph& g, const std::vector<std::vector<int>>& moves_from,
                             const std::vector<int>& node_of, int from, int to)
{
    std::vector<int> came, how, path;
    std::vector<int> dist = ground_search(g, moves_from, node_of, from, &came, &how);
    if (dist[to] < 0)
        return path;
    for (int c = to; c != from; c = came[c])
        path.push_back(how[c]);
    std::reverse(path.begin(), path.end());
    return path;
}

// Moves between two ground cells a route takes at most this often in the
// form that looks for a short route (a guess, which only the rules judge).
constexpr int GROUND_CAP = 3;

// Rounds of adding "hangs together" clauses the search's check may take.
constexpr int CHECK_ROUNDS = 16;

// Solutions whose walk is too long for the clock that are turned away in
// the hope of a shorter one, before the walk is left to the search.
constexpr int OTHER_SOLUTIONS = 40;

// `exact`: every ground cell a node of its own, every move counted (ground
// to ground at most GROUND_CAP times, a push or a jump as two moves) and
// the clock held to: no longer a proof, but its walks keep to the clock.
// `conflicts`, when not 0: each solve may take that many conflicts, and
// there are at most CHECK_ROUNDS rounds; no walk is worked out.
WalkAnswer tour(const WalkGraph& g, int max_moves, SatDeadline& deadline, bool exact, int conflicts = 0)
{
    WalkAnswer answer;
    int n = (int)g.cells.size();
    std::vector<std::vector<int>> succ(n), moves_from(n);
    for (size_t k = 0; k < g.moves.size(); k++)
        if (g.moves[k].from != g.moves[k].to) {
            succ[g.moves[k].from].push_back(g.moves[k].to);
            moves_from[g.moves[k].from].push_back((int)k);
        }

    int parts = 0;
    std::vector<int> part;
    if (exact) {
        for (int c = 0; c < n; c++)
            part.push_back(g.cells[c].breaks > 0 ? -1 : parts++);
    } else {
        part = ground_parts(g, succ, parts);
    }
    std::vector<Node> nodes(parts);
    std::vector<int> node_of(n);
    for (int c = 0; c < n; c++) {
        if (g.cells[c].breaks > 0) {
            node_of[c] = (int)nodes.size();
            nodes.push_back({});
            Node& tile = nodes.back();
            tile.visits = g.cells[c].breaks;
            // The hero on a tile has entered it once already and must
            // leave it once more than he enters it again.
            tile.need_in = c == g.start ? g.start_needs : tile.visits;
            tile.need_out = c == g.start ? g.start_needs + 1 : tile.visits;
        } else {
            node_of[c] = part[c];
        }
        nodes[node_of[c]].cells.push_back(c);
    }
    int start = node_of[g.start];

    Model m;
    m.yes = m.fresh();
    m.clause({m.yes});

    // One edge per pair of nodes, the first move found standing for it.
    std::vector<Edge> edges;
    // The moves each edge stands for, to walk it the shortest way.
    std::vector<std::vector<const WalkGraph::Move*>> ways;
    {
        std::vector<std::vector<std::pair<int, int>>> seen(nodes.size());
        for (const WalkGraph::Move& mv : g.moves) {
            int a = node_of[mv.from], b = node_of[mv.to];
            // A push straight back onto a tile leaves it and enters it in
            // one move; inside a stretch of ground a move changes nothing.
            if (a == b && nodes[a].visits == 0)
                continue;
            auto known = std::find_if(seen[a].begin(), seen[a].end(), [&](const std::pair<int, int>& x) { return x.first == b; });
            if (known != seen[a].end()) {
                ways[known->second].push_back(&mv);
                continue;
            }
            seen[a].push_back({b, (int)edges.size()});
            ways.push_back({&mv});
            Edge e{a, b, mv.from, mv.to, mv.direction, mv.frames > 6, {}, true};
            int cap = exact ? GROUND_CAP : 0;
            if (nodes[a].visits > 0)
                cap = nodes[a].need_out;
            if (nodes[b].visits > 0)
                cap = nodes[a].visits > 0 ? std::min(cap, nodes[b].need_in) : nodes[b].need_in;
            if (cap == 0 && (nodes[a].visits > 0 || nodes[b].visits > 0))
                continue;   // onto the hero's tile, which needs no more entering
            if (cap == 0) {
                e.counted = false;
                e.bits.push_back(m.fresh());
                nodes[a].balanced = nodes[b].balanced = false;
            } else {
                for (int k = 0; k < cap; k++) {
                    e.bits.push_back(m.fresh());
                    if (k > 0)
                        m.clause({-e.bits[k], e.bits[k - 1]});
                }
            }
            nodes[a].out.push_back((int)edges.size());
            nodes[b].in.push_back((int)edges.size());
            edges.push_back(e);
        }
    }
    auto bits_of = [&](const std::vector<int>& list) {
        std::vector<int> bits;
        for (int e : list)
            bits.insert(bits.end(), edges[e].bits.begin(), edges[e].bits.end());
        return bits;
    };

    std::vector<int> goals, goal_node, ends;
    int work = 0;
    for (int v = 0; v < (int)nodes.size(); v++) {
        Node& node = nodes[v];
        node.act = m.fresh();
        std::vector<int> touching;
        for (int e : node.in)
            touching.push_back(edges[e].bits[0]);
        for (int e : node.out)
            touching.push_back(edges[e].bits[0]);
        std::vector<int> any{-node.act};
        for (int t : touching) {
            m.clause({-t, node.act});
            any.push_back(t);
        }
        if (v == start)
            m.clause({node.act});
        else
            m.clause(any);
        if (node.visits > 0) {
            // Entered and left exactly as often as it still needs; "at
            // least" is the assumption that names the tile in a proof.
            int k_in = node.need_in, k_out = node.need_out;
            work += k_in;
            std::vector<int> in = count_up(m, bits_of(node.in), k_in + 1);
            std::vector<int> out = count_up(m, bits_of(node.out), k_out + 1);
            // Too few ways in or out to ever break it: the missing counts
            // are false.
            int never = m.fresh();
            m.clause({-never});
            in.resize(k_in + 1, never);
            out.resize(k_out + 1, never);
            m.clause({-in[k_in]});
            m.clause({-out[k_out]});
            // Left once for each entering, and once more from under the
            // hero.
            int shift = k_out - k_in;
            for (int i = 0; i < k_in; i++) {
                m.clause({-in[i], out[i + shift]});
                m.clause({in[i], -out[i + shift]});
            }
            for (int i = 0; i < shift; i++)
                m.clause({out[i]});
            if (k_in > 0) {
                node.enough = m.fresh();
                m.clause({-node.enough, in[k_in - 1]});
                goals.push_back(node.enough);
                goal_node.push_back(v);
            }
        } else {
            node.end = m.fresh();
            ends.push_back(node.end);
            if (v != start)
                m.clause({-node.end, node.act});
            if (node.balanced) {
                // Left as often as entered, once more at the start, once
                // less at the end.
                std::vector<int> out_lits = bits_of(node.out), in_lits = bits_of(node.in);
                out_lits.push_back(node.end);
                if (v == start)
                    in_lits.push_back(m.yes);
                int limit = (int)std::max(out_lits.size(), in_lits.size());
                std::vector<int> out = count_up(m, out_lits, limit), in = count_up(m, in_lits, limit);
                for (int i = 0; i < limit; i++) {
                    int o = i < (int)out.size() ? out[i] : 0, x = i < (int)in.size() ? in[i] : 0;
                    if (o && x) {
                        m.clause({-o, x});
                        m.clause({o, -x});
                    } else if (o) {
                        m.clause({-o});
                    } else if (x) {
                        m.clause({-x});
                    }
                }
            }
        }
    }
    // The walk ends in exactly one place, on ground.
    m.clause(ends);
    int earlier = 0;   // one of the ends before i holds
    for (size_t i = 1; i < ends.size(); i++) {
        int s = m.fresh();
        m.clause({-ends[i - 1], s});
        if (earlier)
            m.clause({-earlier, s});
        m.clause({-s, -ends[i]});
        earlier = s;
    }
    // The clock: the tiles take `work` moves onto them; what is left is for
    // the moves onto ground that are counted.
    {
        int spare = max_moves - work;
        if (spare < 0)
            m.clause({-m.yes});
        std::vector<int> onto_ground;
        for (const Edge& e : edges) {
            if (e.counted && nodes[e.to].visits == 0)
                onto_ground.insert(onto_ground.end(), e.bits.begin(), e.bits.end());
            if (exact && e.slow)
                onto_ground.insert(onto_ground.end(), e.bits.begin(), e.bits.end());
        }
        if (spare >= 0 && (int)onto_ground.size() > spare) {
            std::vector<int> sum = count_up(m, onto_ground, spare + 1);
            if ((int)sum.size() > spare)
                m.clause({-sum[spare]});
        }
    }

    m.sat.connect_terminator(&deadline);
    int turned_away = 0;
    for (int round = 0;; round++) {
        if (deadline.terminate() || (conflicts && round == CHECK_ROUNDS))
            break;
        if (conflicts)
            m.sat.limit("conflicts", conflicts);
        for (int goal : goals)
            m.sat.assume(goal);
        int status = m.sat.solve();
        if (status == 20) {
            // Once solutions have been turned away it proves nothing.
            if (turned_away)
                break;
            answer.kind = WalkAnswer::NO_WALK;
            for (size_t k = 0; k < goals.size(); k++)
                if (m.sat.failed(goals[k])) {
                    const WalkGraph::Cell& c = g.cells[nodes[goal_node[k]].cells[0]];
                    answer.cells.push_back({c.col, c.row});
                }
            break;
        }
        if (status != 10)
            break;
        std::vector<int> count(edges.size(), 0);
        bool uncounted = false;
        for (size_t e = 0; e < edges.size(); e++) {
            for (int b : edges[e].bits)
                count[e] += m.sat.val(b) > 0;
            uncounted = uncounted || (!edges[e].counted && count[e] > 0);
        }
        // Values are read before any clause goes in: adding one ends the
        // solution.
        std::vector<bool> active(nodes.size());
        for (size_t v = 0; v < nodes.size(); v++)
            active[v] = m.sat.val(nodes[v].act) > 0;
        // Which nodes the used moves reach from the start.
        std::vector<bool> reached = reached_by(nodes, edges, count, start);
        std::vector<int> part_of(nodes.size(), -1);
        int cut_parts = 0;
        for (int v = 0; v < (int)nodes.size(); v++) {
            if (reached[v] || part_of[v] >= 0 || !active[v])
                continue;
            // The unreached used part around v, the moves' directions
            // aside; a move into it must be used.
            std::vector<int> members{v};
            part_of[v] = cut_parts;
            for (size_t i = 0; i < members.size(); i++) {
                int u = members[i];
                auto join = [&](int w) {
                    if (!reached[w] && part_of[w] < 0 && active[w]) {
                        part_of[w] = cut_parts;
                        members.push_back(w);
                    }
                };
                for (int e : nodes[u].out)
                    if (count[e] > 0)
                        join(edges[e].to);
                for (int e : nodes[u].in)
                    if (count[e] > 0)
                        join(edges[e].from);
            }
            std::vector<int> entering;
            for (int u : members)
                for (int e : nodes[u].in)
                    if (part_of[edges[e].from] != cut_parts)
                        entering.push_back(edges[e].bits[0]);
            for (int u : members) {
                std::vector<int> cl = entering;
                cl.push_back(-nodes[u].act);
                m.clause(cl);
            }
            cut_parts++;
        }
        if (cut_parts > 0)
            continue;
        if (uncounted || conflicts)
            break;
        // Everything hangs together and balances: walk it, over ground to
        // the nearest way on each time, but never along a move that would
        // cut off moves still to take (Fleury).
        std::vector<int> left = count;
        int remaining = 0;
        for (int c : left)
            remaining += c;
        auto all_reachable = [&](int from) {
            std::vector<bool> seen = reached_by(nodes, edges, left, from);
            for (size_t e = 0; e < edges.size(); e++)
                if (left[e] > 0 && !seen[edges[e].from])
                    return false;
            return true;
        };
        int at = g.start, u = start;
        for (; remaining > 0; remaining--) {
            std::vector<int> dist = ground_distances(g, moves_from, node_of, at);
            std::vector<std::pair<int, const WalkGraph::Move*>> options;
            for (int e : nodes[u].out) {
                if (left[e] == 0)
                    continue;
                const WalkGraph::Move* best = nullptr;
                for (const WalkGraph::Move* w : ways[e])
                    if (dist[w->from] >= 0 && (!best || dist[w->from] < dist[best->from]))
                        best = w;
                if (best)
                    options.push_back({e, best});
            }
            std::stable_sort(options.begin(), options.end(), [&](const auto& x, const auto& y) {
                return dist[x.second->from] < dist[y.second->from];
            });
            int taken = -1;
            for (size_t i = 0; i < options.size() && taken < 0; i++) {
                left[options[i].first]--;
                if (remaining == 1 || all_reachable(edges[options[i].first].to))
                    taken = (int)i;
                else
                    left[options[i].first]++;
            }
            if (taken < 0)
                break;
            const WalkGraph::Move* w = options[taken].second;
            std::vector<int> inside = ground_path(g, moves_from, node_of, at, w->from);
            answer.moves.insert(answer.moves.end(), inside.begin(), inside.end());
            answer.moves.push_back(w->direction);
            at = w->to;
            u = edges[options[taken].first].to;
        }
        if (remaining > 0)
            break;
        if ((int)answer.moves.size() > max_moves && turned_away < OTHER_SOLUTIONS) {
            // Too long for the clock over the ground: ask for other counts.
            answer.moves.clear();
            std::vector<int> other;
            for (size_t e = 0; e < edges.size(); e++) {
                int c = count[e], cap = (int)edges[e].bits.size();
                if (c > 0)
                    other.push_back(-edges[e].bits[c - 1]);
                if (c < cap)
                    other.push_back(edges[e].bits[c]);
            }
            m.clause(other);
            turned_away++;
            continue;
        }
        answer.kind = WalkAnswer::WALK;
        break;
    }
    m.sat.disconnect_terminator();
    return answer;
}

} // namespace

WalkAnswer find_tour(const WalkGraph& g, int max_moves, double seconds, const std::atomic<bool>* cancel)
{
    if (g.cells.empty() || max_moves <= 0)
        return {};
    SatDeadline deadline(seconds, cancel);
    WalkAnswer answer = tour(g, max_moves, deadline, false);
    if (answer.kind == WalkAnswer::NO_WALK || (answer.kind == WalkAnswer::WALK && (int)answer.moves.size() <= max_moves))
        return answer;
    // Walks over ground cost moves the proof does not count: look for one
    // that keeps to the clock.
    answer = tour(g, max_moves, deadline, true);
    return answer.kind == WalkAnswer::WALK ? answer : WalkAnswer{};
}

bool tour_impossible(const WalkGraph& g, int max_moves, int conflicts, const std::atomic<bool>* cancel)
{
    if (g.cells.empty() || max_moves <= 0)
        return false;
    SatDeadline never(1e9, cancel);
    return tour(g, max_moves, never, false, std::max(conflicts, 1)).kind == WalkAnswer::NO_WALK;
}
