/*
 * Measures what a drawn level holds beyond what its route needs. try_without_ornaments makes each
 * rail, each arrow and, when exactly two teleport ends exist, the teleport pair into holes, then
 * runs solve_level on the rebuilt level under a time limit. parts_of replays a route with
 * play_step and counts how often each cell is entered. For each cell entered exactly once, it asks
 * pieces_without how many pieces the tiles fall into with that cell cut, and keeps the largest
 * count. pieces_without is a flood fill over side neighbours plus the teleport link.
 */
#include "design_checks.h"

#include <map>

#include "game/field.h"
#include "game/level.h"
#include "level_tags.h"

namespace {

// Cells are 1-based while the grid is indexed [row-1][col-1]. If the changed grid does not form a
// level, the Ornament keeps SOLVE_UNKNOWN and a route length of 0.
Ornament try_as_holes(const Grid& grid, const std::string& kind, const std::vector<std::pair<int, int>>& cells,
                      double seconds)
{
    Ornament o;
    o.kind = kind;
    o.cells = cells;
    Grid without = grid;
    for (auto [col, row] : cells)
        without[row - 1][col - 1] = '.';
    std::vector<uint8_t> vrl;
    if (!level_of_grid(without, vrl))
        return o;
    SolveOptions options;
    options.time_limit_s = seconds;
    SolveResult r = solve_level(vrl.data(), (int)vrl.size(), options);
    o.without = r.status;
    o.route_moves = (int)r.moves.size();
    return o;
}

// Any drawn character other than '.' counts as a tile, whatever its kind.
bool tile_at(const Grid& grid, int col, int row)
{
    return drawn(grid, col, row) != '.';
}

} // namespace

std::vector<Ornament> try_without_ornaments(const Grid& grid, double seconds_each)
{
    std::vector<Ornament> out;
    for (int row = 1; row <= LEVEL_ROWS; row++)
        for (int col = 1; col <= LEVEL_COLS; col++) {
            char c = drawn(grid, col, row);
            if (drawn_rail(c))
                out.push_back(try_as_holes(grid, "rail", {{col, row}}, seconds_each));
            else if (drawn_arrow(c))
                out.push_back(try_as_holes(grid, "arrow", {{col, row}}, seconds_each));
        }
    // With any number of teleport ends other than two, no pair is tried.
    std::vector<std::pair<int, int>> ends = teleport_ends(grid);
    if (ends.size() == 2)
        out.push_back(try_as_holes(grid, "teleport pair", ends, seconds_each));
    return out;
}

int pieces_without(const Grid& grid, int cut_col, int cut_row)
{
    // The teleport pair joins the pieces it links, as a door would.
    std::vector<std::pair<int, int>> ends = teleport_ends(grid);
    bool seen[LEVEL_COLS + 2][LEVEL_ROWS + 2] = {};
    int pieces = 0;
    for (int row = 1; row <= LEVEL_ROWS; row++)
        for (int col = 1; col <= LEVEL_COLS; col++) {
            // Each tile not yet seen starts a new piece, and the cut cell is skipped. Since cells
            // start at 1, a cut at 0, 0 matches nothing.
            if (seen[col][row] || !tile_at(grid, col, row) || (col == cut_col && row == cut_row))
                continue;
            pieces++;
            std::vector<std::pair<int, int>> stack = {{col, row}};
            seen[col][row] = true;
            while (!stack.empty()) {
                auto [c, r] = stack.back();
                stack.pop_back();
                // Up, down, left and right; the fifth step is the teleport jump, taken only from
                // one end of the pair to the other.
                const int dc[5] = {0, 0, -1, 1, 0}, dr[5] = {-1, 1, 0, 0, 0};
                for (int d = 0; d < 5; d++) {
                    int nc = c + dc[d], nr = r + dr[d];
                    if (d == 4) {
                        if (ends.size() != 2 || (std::make_pair(c, r) != ends[0] && std::make_pair(c, r) != ends[1]))
                            continue;
                        auto other = std::make_pair(c, r) == ends[0] ? ends[1] : ends[0];
                        nc = other.first;
                        nr = other.second;
                    }
                    if (nc < 1 || nc > LEVEL_COLS || nr < 1 || nr > LEVEL_ROWS || seen[nc][nr] ||
                        !tile_at(grid, nc, nr) || (nc == cut_col && nr == cut_row))
                        continue;
                    seen[nc][nr] = true;
                    stack.push_back({nc, nr});
                }
            }
        }
    return pieces;
}

PartsFigure parts_of(const Grid& grid, const std::vector<uint8_t>& vrl, const std::vector<int>& route)
{
    PartsFigure figure;
    // The uncut count is the baseline; a cut replaces it only with strictly more pieces, so col
    // and row stay 0 when no cut splits the field further.
    figure.parts = pieces_without(grid, 0, 0);
    int seconds = start_play(vrl.data(), (int)vrl.size());
    // A negative value means the level did not start; the figure keeps only the uncut count.
    if (seconds < 0)
        return figure;
    std::map<std::pair<int, int>, int> entries;
    // The start cell counts as entered once as the level begins.
    entries[{hero.hero_col, hero.hero_row}]++;
    int frame = 0;
    Cells entered;
    for (int move : route) {
        entered.clear();
        MoveOutcome out = play_step(move, frame, seconds, CLOCK_SIM, &entered);
        for (auto cell : entered)
            entries[cell]++;
        // The replay stops at the first move that does not come to rest; the cells that move
        // entered are still counted.
        if (out != MOVE_REST)
            break;
    }
    // Because only a strictly larger count replaces the best, a tie keeps the first cell in the
    // map's order, lowest column, then lowest row.
    for (auto [cell, count] : entries) {
        if (count != 1)
            continue;
        int pieces = pieces_without(grid, cell.first, cell.second);
        if (pieces > figure.parts) {
            figure.parts = pieces;
            figure.col = cell.first;
            figure.row = cell.second;
        }
    }
    return figure;
}
