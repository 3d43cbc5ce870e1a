/*
 * Holds one level being edited, together with its undo and redo stacks, a dirty flag, a change
 * counter and a list of problems. Every edit first calls remember, which saves the old level, then
 * changes the level, then calls changed, which bumps the counter and rebuilds the problems. A
 * caller that drags across many cells should wrap the drag in edit_stroke_begin and
 * edit_stroke_end, so the whole drag undoes as one step. Text, level code and tile count are all
 * derived from the level text that edit_text writes.
 */
#include "edit_model.h"

#include "data/settings.h"
#include "game/level_code.h"
#include "game/level_text.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

void clear_cells(EditLevel& level)
{
    memset(level.cells, '.', sizeof level.cells);
}

// Problems combine one entry per grid line that loading dropped with whatever the level-text check
// reports for the current text.
void refresh(EditModel& m)
{
    m.problems.clear();
    for (int line : m.dropped_lines)
        m.problems.push_back({0, 0, line, "tiles outside the 20 x 12 play area are dropped"});
    for (const LevelProblem& p : level_text_problems(edit_text(m.level)))
        m.problems.push_back(p);
}

// Before a change: remember the level for undo, forget what was undone.
void remember(EditModel& m)
{
    // Inside a stroke, only the first change saves a copy. A five-cell drag therefore leaves one
    // undo entry. Outside a stroke, stroke_saved stays false, so every change saves a copy.
    if (m.in_stroke && m.stroke_saved)
        return;
    m.stroke_saved = m.in_stroke;
    m.undo_stack.push_back(m.level);
    m.redo_stack.clear();
}

void changed(EditModel& m)
{
    m.generation++;
    m.dirty = true;
    refresh(m);
}

} // namespace

void edit_new(EditModel& m, const std::string& path)
{
    m = EditModel{};
    m.path = path;
    clear_cells(m.level);
    refresh(m);
}

bool edit_load_text(EditModel& m, const std::string& text, std::string& error)
{
    LevelText parsed;
    LevelTextLayout layout;
    if (!level_from_text_clipped(text, parsed, layout, error))
        return false;
    EditLevel level;
    level.name = parsed.name;
    clear_cells(level);
    // The cells come from the text itself, so characters with the same
    // record (a teleport digit, the broken-tile leftover) stay as written.
    std::istringstream in(text);
    std::string line;
    int line_no = 0;
    bool grid_started = false;
    // Comment lines are kept only before the first grid row. Lines after it that start with ';'
    // are lost.
    while (std::getline(in, line)) {
        line_no++;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!grid_started && !line.empty() && line[0] == ';')
            level.comments.push_back(line);
        for (int row = 0; row < LEVEL_ROWS; row++) {
            if (layout.row_lines[row] != line_no)
                continue;
            grid_started = true;
            // Spaces become '.'. Characters past LEVEL_COLS are ignored, and a short line leaves
            // the rest of its row as '.'.
            for (int col = 0; col < LEVEL_COLS && col < (int)line.size(); col++)
                level.cells[row][col] = line[col] == ' ' ? '.' : line[col];
        }
    }
    // The model is reset, keeping only the path, so any history from the previous level is gone.
    // If parsing fails, the function returns earlier and the model is untouched.
    std::string keep_path = m.path;
    m = EditModel{};
    m.path = keep_path;
    m.level = level;
    m.dropped_lines = layout.lines_outside;
    refresh(m);
    return true;
}

bool edit_set_cell(EditModel& m, int col, int row, char ch)
{
    if (col < 0 || col >= LEVEL_COLS || row < 0 || row >= LEVEL_ROWS)
        return false;
    if (ch == ' ')
        ch = '.';
    // A repeat of the same character returns false before remember, so clicking a cell twice adds
    // no undo entry.
    if (!level_char_known(ch) || m.level.cells[row][col] == ch)
        return false;
    remember(m);
    m.level.cells[row][col] = ch;
    changed(m);
    return true;
}

void edit_stroke_begin(EditModel& m)
{
    m.in_stroke = true;
    m.stroke_saved = false;
}

void edit_stroke_end(EditModel& m)
{
    m.in_stroke = false;
    m.stroke_saved = false;
}

bool edit_set_name(EditModel& m, const std::string& name)
{
    if (name == m.level.name)
        return false;
    remember(m);
    m.level.name = name;
    // The name does not change the layout: no new verdict is needed.
    m.dirty = true;
    return true;
}

bool edit_undo(EditModel& m)
{
    if (m.undo_stack.empty())
        return false;
    m.redo_stack.push_back(m.level);
    m.level = m.undo_stack.back();
    m.undo_stack.pop_back();
    changed(m);
    return true;
}

bool edit_redo(EditModel& m)
{
    if (m.redo_stack.empty())
        return false;
    m.undo_stack.push_back(m.level);
    m.level = m.redo_stack.back();
    m.redo_stack.pop_back();
    changed(m);
    return true;
}

void edit_move_cursor(EditModel& m, int dcol, int drow)
{
    m.cursor_col = std::clamp(m.cursor_col + dcol, 0, LEVEL_COLS - 1);
    m.cursor_row = std::clamp(m.cursor_row + drow, 0, LEVEL_ROWS - 1);
}

std::string edit_text(const EditLevel& level)
{
    std::string out;
    if (!level.name.empty())
        out += "# " + level.name + "\n";
    for (const std::string& c : level.comments)
        out += c + "\n";
    for (int row = 0; row < LEVEL_ROWS; row++) {
        out.append(level.cells[row], LEVEL_COLS);
        out += '\n';
    }
    return out;
}

std::vector<uint8_t> edit_vrl(const EditLevel& level)
{
    LevelText parsed;
    LevelTextLayout layout;
    std::string error;
    level_from_text_clipped(edit_text(level), parsed, layout, error);
    return parsed.vrl;
}

int edit_tile_count(const EditLevel& level)
{
    std::vector<uint8_t> vrl = edit_vrl(level);
    PlayField built;
    build_play_field(vrl.data(), (int)vrl.size(), built);
    int count = 0;
    // Play-field cells are indexed [col][row] from 1. Only SINGLE and DOUBLE states count.
    for (int row = 1; row <= LEVEL_ROWS; row++)
        for (int col = 1; col <= LEVEL_COLS; col++)
            count += built.cells[col][row].state == SINGLE || built.cells[col][row].state == DOUBLE;
    return count;
}

int edit_clock(const EditLevel& level)
{
    // For example, 7 tiles give a clock of 20 and 150 tiles give 99.
    return std::clamp(edit_tile_count(level), 20, 99);
}

std::string edit_code(const EditLevel& level)
{
    LevelText parsed;
    std::string error, code;
    if (!level_from_text(edit_text(level), parsed, error) || !level_to_code(parsed, code, error))
        return "";
    return code;
}

std::string edit_code_path(const std::string& path)
{
    const std::string txt = ".txt";
    // "a/b.txt" becomes "a/b.code". A bare ".txt" is not longer than the suffix, so it becomes
    // ".txt.code". "lvl" becomes "lvl.code".
    if (path.size() > txt.size() && path.compare(path.size() - txt.size(), txt.size(), txt) == 0)
        return path.substr(0, path.size() - txt.size()) + ".code";
    return path + ".code";
}

bool edit_save(EditModel& m, std::string& error)
{
    std::string text = edit_text(m.level);
    if (!write_file_atomically(m.path.c_str(), text.data(), text.size())) {
        error = "cannot write " + m.path;
        return false;
    }
    // The code is a convenience beside the text, which is what counts: a
    // level whose name no code can carry is saved all the same.
    std::string code = edit_code(m.level);
    // An empty code means no code file is written. If writing the code fails after the text was
    // written, the function returns false and dirty stays set.
    if (!code.empty()) {
        code += "\n";
        std::string code_path = edit_code_path(m.path);
        if (!write_file_atomically(code_path.c_str(), code.data(), code.size())) {
            error = "cannot write " + code_path;
            return false;
        }
    }
    m.dirty = false;
    // Tiles that lay outside the play area are gone from the file now.
    m.dropped_lines.clear();
    refresh(m);
    return true;
}
