/*
 * Checks a level that loads for problems that still make it unplayable. field_problems gathers the
 * starts and teleport ends in row-major order and links the first two ends as the loader does. It
 * reports a missing start, extra starts and unpaired ends, then follows arrow chains until one
 * loops. level_text_problems first parses the text: if that fails, it reports only the parse
 * error. Otherwise it adds any tiles outside the area, runs field_problems on the built field,
 * gives each problem the text line of its row, and sorts by line.
 */
#include "game/level_check.h"

#include "game/level_text.h"

#include <algorithm>

namespace {

// Both numbers are 1-based play-field coordinates, as the messages show them.
std::string cell_name(int col, int row)
{
    return "column " + std::to_string(col) + ", row " + std::to_string(row);
}

bool is_arrow(int32_t state)
{
    return state >= PUSH_UP && state <= PUSH_RIGHT;
}

// Ends a and b are the first two teleport ends in row-major order; `count` is the number of ends
// found.
struct Teleports {
    int count = 0;
    int a_col = 0, a_row = 0, b_col = 0, b_row = 0;
};

// Follows the pushes from an arrow; true when they come back to an arrow
// already passed, so the hero would be pushed round for ever.
bool pushes_for_ever(const PlayField& f, const Teleports& t, int col, int row)
{
    // Marks only the cells of this one walk, so each call starts afresh.
    bool passed[FIELD_COLS][FIELD_ROWS] = {};
    int c = col, r = row;
    // Once the walk leaves the 20 x 12 area, the hero is pushed off the arrows and it is no loop.
    while (c >= 1 && c <= LEVEL_COLS && r >= 1 && r <= LEVEL_ROWS) {
        int32_t st = f.cells[c][r].state;
        if (!is_arrow(st))
            return false;
        if (passed[c][r])
            return true;
        passed[c][r] = true;
        // Each arrow moves one cell: a PUSH_RIGHT at column 3, row 4 leads to column 4, row 4.
        c += st == PUSH_LEFT ? -1 : st == PUSH_RIGHT ? 1 : 0;
        r += st == PUSH_UP ? -1 : st == PUSH_DOWN ? 1 : 0;
        // Landing on one end of a linked pair carries the walk on from the other end; with one end
        // or more than two, ends are ordinary cells.
        if (t.count == 2 && c == t.a_col && r == t.a_row) {
            c = t.b_col;
            r = t.b_row;
        } else if (t.count == 2 && c == t.b_col && r == t.b_row) {
            c = t.a_col;
            r = t.a_row;
        }
    }
    return false;
}

} // namespace

std::vector<LevelProblem> field_problems(const PlayField& f)
{
    std::vector<LevelProblem> out;
    std::vector<std::pair<int, int>> starts;
    Teleports t;
    std::vector<std::pair<int, int>> ends;
    for (int row = 1; row <= LEVEL_ROWS; row++)
        for (int col = 1; col <= LEVEL_COLS; col++) {
            const Cell& c = f.cells[col][row];
            if (c.start)
                starts.push_back({col, row});
            if (c.teleport)
                ends.push_back({col, row});
        }
    // The count includes every end, so three ends make `count` 3 and the pair is not followed in
    // pushes_for_ever.
    t.count = (int)ends.size();
    if (t.count >= 1) {
        t.a_col = ends[0].first;
        t.a_row = ends[0].second;
    }
    if (t.count >= 2) {
        t.b_col = ends[1].first;
        t.b_row = ends[1].second;
    }

    // This one has no cell, so column, row and line stay 0.
    if (starts.empty())
        out.push_back({0, 0, 0, "no start: the hero would fall at once"});
    // Index 0 is skipped: each extra start is reported once, and each report names the total
    // count.
    for (size_t i = 1; i < starts.size(); i++)
        out.push_back({starts[i].first, starts[i].second, 0,
                       std::to_string(starts.size()) + " starts: another one at " +
                           cell_name(starts[i].first, starts[i].second) + " (the hero starts on the last)"});
    if (t.count == 1)
        out.push_back({t.a_col, t.a_row, 0,
                       "one teleport end at " + cell_name(t.a_col, t.a_row) + ": it sends the hero off the field"});
    for (size_t i = 2; i < ends.size(); i++)
        out.push_back({ends[i].first, ends[i].second, 0,
                       "a third teleport end at " + cell_name(ends[i].first, ends[i].second) +
                           " is linked to nothing"});

    // The search stops at the first looping arrow in row-major order.
    for (int row = 1; row <= LEVEL_ROWS; row++)
        for (int col = 1; col <= LEVEL_COLS; col++)
            if (is_arrow(f.cells[col][row].state) && pushes_for_ever(f, t, col, row)) {
                out.push_back({col, row, 0, "arrows at " + cell_name(col, row) + " push the hero round for ever"});
                return out;   // one loop is reported once, not once per arrow
            }
    return out;
}

std::vector<LevelProblem> level_text_problems(const std::string& text)
{
    std::vector<LevelProblem> out;
    LevelText level;
    LevelTextLayout layout;
    std::string error;
    // A parse failure is the only problem reported, since there is no field to check.
    if (!level_from_text_clipped(text, level, layout, error)) {
        LevelProblem p;
        p.line = layout.error_line;
        // The reader's message starts with the line; ours carry it apart.
        size_t after = error.rfind("line ", 0) == 0 ? error.find(": ") : std::string::npos;
        p.text = after == std::string::npos ? error : error.substr(after + 2);
        out.push_back(p);
        return out;
    }
    // These carry neither column nor row, only the text line.
    for (int line : layout.lines_outside)
        out.push_back({0, 0, line, "tiles outside the 20 x 12 play area"});

    PlayField built;
    build_play_field(level.vrl.data(), (int)level.vrl.size(), built);
    for (LevelProblem p : field_problems(built)) {
        if (p.row >= 1 && p.row <= LEVEL_ROWS)
            p.line = layout.row_lines[p.row - 1];
        out.push_back(p);
    }
    // The sort is stable, so problems on the same line keep the order in which they were found.
    std::stable_sort(out.begin(), out.end(),
                     [](const LevelProblem& a, const LevelProblem& b) { return a.line < b.line; });
    return out;
}

std::string level_problem_message(const std::string& file, const LevelProblem& p)
{
    if (p.line > 0)
        return file + ":" + std::to_string(p.line) + ": " + p.text;
    return file + ": " + p.text;
}
