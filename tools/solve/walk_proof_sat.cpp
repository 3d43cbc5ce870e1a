// The walk stated for CaDiCaL. One variable per cell and move number says
// where the hero is; exactly one holds per move number, and each move
// follows the move graph or stays (and once he stays he stays: the walk is
// over). Each tracked tile has counters of how often he has left it, set
// exactly when he steps off it; he may not stand on it once it has been
// left as often as it has visits, and in the end every tile must have been.
// Those end conditions are assumptions, so an unsatisfiable answer names a
// set of tiles that cannot all be broken together.
#include "walk_proof.h"

#include "sat_deadline.h"

#include <cadical.hpp>

#include <deque>

namespace {

constexpr long MOST_CELL_MOVES = 40000;

struct Encoder {
    CaDiCaL::Solver sat;
    int next = 1;
    int never = 0;   // a variable fixed false

    int fresh() { return next++; }
    void clause(std::initializer_list<int> lits)
    {
        for (int l : lits)
            sat.add(l);
        sat.add(0);
    }
    void clause(const std::vector<int>& lits)
    {
        for (int l : lits)
            sat.add(l);
        sat.add(0);
    }
};

} // namespace

bool walk_proof_available()
{
    return true;
}

WalkAnswer find_walk(const WalkGraph& g, int max_moves, double seconds, const std::atomic<bool>* cancel)
{
    WalkAnswer answer;
    int n = (int)g.cells.size(), T = max_moves;
    // Past this size the model takes seconds to state and longer to
    // solve than the search would: the search keeps the time instead.
    if (n == 0 || T <= 0 || (long)n * T > MOST_CELL_MOVES)
        return answer;
    std::vector<std::vector<int>> succ(n), pred(n);
    for (const WalkGraph::Move& m : g.moves)
        if (m.from != m.to) {
            succ[m.from].push_back(m.to);
            pred[m.to].push_back(m.from);
        }
    // Moves needed to reach each cell at all: no variable before that.
    std::vector<int> dist(n, -1);
    std::deque<int> queue{g.start};
    dist[g.start] = 0;
    while (!queue.empty()) {
        int u = queue.front();
        queue.pop_front();
        for (int v : succ[u])
            if (dist[v] < 0) {
                dist[v] = dist[u] + 1;
                queue.push_back(v);
            }
    }

    SatDeadline deadline(seconds, cancel);
    Encoder e;
    e.never = e.fresh();
    e.clause({-e.never});
    std::vector<std::vector<int>> at(T + 1, std::vector<int>(n, e.never));
    for (int t = 0; t <= T; t++)
        for (int i = 0; i < n; i++)
            if (dist[i] >= 0 && dist[i] <= t)
                at[t][i] = e.fresh();
    e.clause({at[0][g.start]});
    std::vector<int> done(T, 0);
    for (int t = 0; t < T; t++)
        done[t] = e.fresh();
    for (int t = 0; t <= T; t++) {
        // Exactly one cell: at least one, and a sequential counter for at
        // most one.
        std::vector<int> here;
        for (int i = 0; i < n; i++)
            if (at[t][i] != e.never)
                here.push_back(at[t][i]);
        e.clause(here);
        int prev = 0;
        for (size_t k = 0; k < here.size(); k++) {
            int s = e.fresh();
            e.clause({-here[k], s});
            if (prev) {
                e.clause({-prev, s});
                e.clause({-prev, -here[k]});
            }
            prev = s;
        }
        if (t == T)
            break;
        for (int i = 0; i < n; i++) {
            if (at[t][i] != e.never) {
                std::vector<int> onward{-at[t][i], at[t + 1][i]};
                for (int j : succ[i])
                    onward.push_back(at[t + 1][j]);
                e.clause(onward);
                // Staying means the walk is over.
                e.clause({-done[t], -at[t][i], at[t + 1][i]});
                e.clause({done[t], -at[t][i], -at[t + 1][i]});
            }
            if (at[t + 1][i] != e.never) {
                std::vector<int> from{-at[t + 1][i], at[t][i]};
                for (int j : pred[i])
                    from.push_back(at[t][j]);
                e.clause(from);
            }
        }
        if (t + 1 < T)
            e.clause({-done[t], done[t + 1]});
    }

    // Left-counters: left[k][t] holds when the hero has stepped off the
    // tile at least k + 1 times before move number t.
    std::vector<int> goals;
    std::vector<int> goal_cell;
    for (int i = 0; i < n; i++) {
        int visits = g.cells[i].visits;
        if (visits <= 0)
            continue;
        std::vector<int> below(T + 1, -e.never);   // "left k times" for the counter below: k = 0 always
        for (int k = 0; k < visits; k++) {
            std::vector<int> left(T + 1);
            left[0] = e.never;
            for (int t = 0; t < T; t++) {
                int l0 = left[t], l1 = e.fresh(), x0 = at[t][i], x1 = at[t + 1][i];
                left[t + 1] = l1;
                e.clause({-l0, l1});
                e.clause({-below[t], -x0, x1, l1});
                e.clause({-l1, l0, below[t]});
                e.clause({-l1, l0, x0});
                e.clause({-l1, l0, -x1});
            }
            if (k == visits - 1)
                for (int t = 0; t <= T; t++)
                    e.clause({-left[t], -at[t][i]});
            below = left;
        }
        goals.push_back(below[T]);
        goal_cell.push_back(i);
    }

    if (deadline.terminate())
        return answer;
    e.sat.connect_terminator(&deadline);
    for (int goal : goals)
        e.sat.assume(goal);
    int status = e.sat.solve();
    e.sat.disconnect_terminator();
    if (status == 20) {
        answer.kind = WalkAnswer::NO_WALK;
        for (size_t k = 0; k < goals.size(); k++)
            if (e.sat.failed(goals[k]))
                answer.cells.push_back({g.cells[goal_cell[k]].col, g.cells[goal_cell[k]].row});
        return answer;
    }
    if (status != 10)
        return answer;
    answer.kind = WalkAnswer::WALK;
    int u = g.start;
    for (int t = 0; t < T; t++) {
        int v = -1;
        for (int j : succ[u])
            if (at[t + 1][j] != e.never && e.sat.val(at[t + 1][j]) > 0)
                v = j;
        if (v < 0)
            break;
        for (const WalkGraph::Move& m : g.moves)
            if (m.from == u && m.to == v) {
                answer.moves.push_back(m.direction);
                break;
            }
        u = v;
    }
    return answer;
}
