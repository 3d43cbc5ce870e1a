// vorp-edit in the browser (edit.html): the desktop editor's window in the
// page's canvas. A page is closed rather than left, so the levels being
// edited live in the page's storage and are saved a moment after every
// change; the page's own buttons (new, open, share) call in here, and the
// page reads what it shows of the level from what is published each frame.
#include "data/archive.h"
#include "data/file_read.h"
#include "edit_model.h"
#include "editor.h"
#include "game/level_code.h"
#include "game/level_loop.h"
#include "level_shelf.h"
#include "video/display.h"
#include "platform/input.h"
#include "platform/platform_web.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* SHELF_DIR = "/vorp-edit";
// The file name of the level edited last, to open it again next time.
constexpr const char* LAST_OPENED = "/vorp-edit/last-opened";
// About two thirds of a second without a change, then the level is saved:
// a stroke of the mouse is saved once, not per cell.
constexpr int SAVE_AFTER_QUIET_FRAMES = 20;

EditModel model;
std::string wanted_path;   // the level to open once the editor has left
bool wanted_fresh = false;
uint64_t seen_generation = 0;
int quiet_frames = 0;
bool was_dirty = false;

// Play frames of test play so far, so the page's test knows it is on.
EM_JS(void, count_play_frame, (), {
    Module.playFrames = (Module.playFrames || 0) + 1;
});

EM_JS(void, page_notice, (const char* text), {
    if (Module.onEditorNotice)
        Module.onEditorNotice(UTF8ToString(text));
});

EM_JS(void, page_levels_begin, (), { Module.shelfNext = []; });
EM_JS(void, page_level, (const char* file, const char* name), {
    Module.shelfNext.push({ file: UTF8ToString(file), name: UTF8ToString(name) });
});
EM_JS(void, page_levels_end, (const char* current), {
    Module.shelf = Module.shelfNext;
    Module.shelfCurrent = UTF8ToString(current);
    if (Module.onShelfChanged)
        Module.onShelfChanged();
});

// What the page shows beside the canvas, and what its test reads.
EM_JS(void, publish_editor, (const char* code, const char* name, const char* file, double generation, int verdict,
                             int moves, int spare, double verdict_generation, int mode, int dirty, const char* problem,
                             const char* lines, int test_plays, int in_editor, double nodes), {
    Module.editor = {
        code: UTF8ToString(code), name: UTF8ToString(name), file: UTF8ToString(file), generation: generation,
        verdict: ['found', 'unsolvable', 'broken', 'unknown', 'checking'][verdict], moves: moves, spare: spare,
        verdictGeneration: verdict_generation, mode: ['edit', 'name', 'ask', 'route'][mode], dirty: dirty !== 0,
        problem: UTF8ToString(problem), lines: UTF8ToString(lines), testPlays: test_plays, inEditor: in_editor !== 0, nodes: nodes,
        frames: (Module.editor ? Module.editor.frames : 0) + 1
    };
});

std::string file_name(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

void publish_levels()
{
    page_levels_begin();
    for (const ShelfEntry& entry : shelf_levels(SHELF_DIR))
        page_level(entry.file.c_str(), entry.name.c_str());
    page_levels_end(file_name(model.path).c_str());
}

void remember_last(const std::string& path)
{
    std::string name = file_name(path);
    FILE* f = fopen(LAST_OPENED, "w");
    if (f) {
        fputs(name.c_str(), f);
        fclose(f);
    }
}

void save_now()
{
    std::string error;
    if (!edit_save(model, error))
        page_notice(("Could not keep the level: " + error).c_str());
    web_storage_store();
    publish_levels();
}

bool open_file(const std::string& path)
{
    std::string text, error;
    if (!read_file_bounded(path, LEVEL_FILE_LIMIT, "a level file", text, error) || !edit_load_text(model, text, error))
        return false;
    model.path = path;
    return true;
}

void open_fresh()
{
    edit_new(model, shelf_fresh_path(SHELF_DIR, ""));
    save_now();
}

// The kept level of a code or link, written first when there is none;
// "" (and the page told why) when the code does not open.
std::string path_of_code(const std::string& pasted)
{
    std::string code = level_code_from_paste(pasted), error;
    LevelText level;
    if (!level_from_code(code, level, error)) {
        page_notice(("This code does not open: " + error).c_str());
        return "";
    }
    std::string kept = shelf_find_code(SHELF_DIR, code);
    if (!kept.empty())
        return kept;
    EditModel fresh;
    if (!edit_load_text(fresh, level_to_text(level), error)) {
        page_notice(("This code does not open: " + error).c_str());
        return "";
    }
    fresh.path = shelf_fresh_path(SHELF_DIR, level.name);
    if (!edit_save(fresh, error)) {
        page_notice(("Could not keep the level: " + error).c_str());
        return "";
    }
    web_storage_store();
    return fresh.path;
}

void open_last()
{
    std::string last, error;
    if (read_file_bounded(LAST_OPENED, 256, "the last level's name", last, error) &&
        open_file(std::string(SHELF_DIR) + "/" + last))
        return;
    std::vector<ShelfEntry> kept = shelf_levels(SHELF_DIR);
    if (!kept.empty() && open_file(std::string(SHELF_DIR) + "/" + kept.front().file))
        return;
    open_fresh();
}

// The editor leaves its loop on a close request; every other level is
// opened between two runs of it.
void leave_for(const std::string& path, bool fresh)
{
    if (model.dirty)
        save_now();
    wanted_path = path;
    wanted_fresh = fresh;
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void open_wanted()
{
    if (wanted_fresh || !open_file(wanted_path))
        open_fresh();
    wanted_path.clear();
    wanted_fresh = false;
    remember_last(model.path);
    web_storage_store();
    publish_levels();
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += (out.empty() ? "" : "\n") + line;
    return out;
}

void on_frame_done()
{
    if (model.generation != seen_generation) {
        seen_generation = model.generation;
        quiet_frames = 0;
    } else if (quiet_frames < SAVE_AFTER_QUIET_FRAMES) {
        quiet_frames++;
    }
    if (model.dirty && quiet_frames >= SAVE_AFTER_QUIET_FRAMES)
        save_now();
    else if (was_dirty && !model.dirty)   // saved with Ctrl+S
        web_storage_store();
    was_dirty = model.dirty;

    // The editor's own frames count up; test play's frames do not.
    const EditorView& view = editor_view();
    static uint64_t editor_frames = 0;
    bool in_editor = view.frames != editor_frames;
    editor_frames = view.frames;
    int verdict = view.verdict_ready ? (int)view.verdict.status : 4;
    std::string problem = model.problems.empty() ? "" : model.problems.front().text;
    publish_editor(view.code.c_str(), model.level.name.c_str(), file_name(model.path).c_str(),
                   (double)model.generation, verdict, (int)view.verdict.moves.size(), view.verdict.seconds_left,
                   (double)view.verdict_generation, (int)view.mode, model.dirty ? 1 : 0, problem.c_str(),
                   joined(editor_status_lines()).c_str(), view.test_plays, in_editor ? 1 : 0,
                   (double)view.verdict.nodes);
}

} // namespace

// ---- what the page's buttons call --------------------------------------

extern "C" EMSCRIPTEN_KEEPALIVE void editor_web_new()
{
    leave_for("", true);
}

extern "C" EMSCRIPTEN_KEEPALIVE void editor_web_open(const char* file)
{
    std::string name = file ? file : "";
    if (name.find('/') == std::string::npos && !name.empty())
        leave_for(std::string(SHELF_DIR) + "/" + name, false);
}

// A code, or a link holding one, pasted into the page.
extern "C" EMSCRIPTEN_KEEPALIVE void editor_web_open_code(const char* pasted)
{
    std::string path = path_of_code(pasted ? pasted : "");
    if (!path.empty())
        leave_for(path, false);
}

// Forgets the level being edited (its text and code) and opens another.
extern "C" EMSCRIPTEN_KEEPALIVE void editor_web_delete()
{
    remove(model.path.c_str());
    remove(edit_code_path(model.path).c_str());
    model.dirty = false;
    std::vector<ShelfEntry> kept = shelf_levels(SHELF_DIR);
    leave_for(kept.empty() ? "" : std::string(SHELF_DIR) + "/" + kept.front().file, kept.empty());
}

// The page's buttons that stand for a key press the key itself, so they
// do exactly what the key does in whatever state the editor is.
static void press(SDLKey key)
{
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

extern "C" EMSCRIPTEN_KEEPALIVE void editor_web_test_play()
{
    press(SDLK_F5);
}

extern "C" EMSCRIPTEN_KEEPALIVE void editor_web_show_route()
{
    press(SDLK_F6);
}

// The page is going away: what changed since the last save is kept now.
extern "C" EMSCRIPTEN_KEEPALIVE void editor_web_save_now()
{
    if (model.dirty)
        save_now();
}

int main(int argc, char** argv)
{
    if (!web_storage_mount(SHELF_DIR))
        page_notice("This browser keeps no storage for the page: levels are lost when it is closed.");
    std::string code;
    for (int i = 1; i + 1 < argc; i++)
        if (std::string(argv[i]) == "--code")
            code = argv[i + 1];
    std::string path = code.empty() ? "" : path_of_code(code);
    if (path.empty() || !open_file(path))
        open_last();
    remember_last(model.path);
    web_storage_store();

    input_defaults();
    archive_open_all();
    if (!display_startup()) {
        archive_close_all();
        page_notice("The editor could not start: the browser gave it no display.");
        return 1;
    }
    SDL_ShowCursor(1);
    SDL_EnableUNICODE(1);
    web_set_frame_done_hook(on_frame_done);
    level_frame_begin = count_play_frame;
    publish_levels();
    VerdictBudget budget;
    for (;;) {
        run_editor(model, budget);
        // Escape, or a close request: nowhere to go in a page, so the level
        // stays open. Another level is opened only when the page asked.
        if (!wanted_path.empty() || wanted_fresh)
            open_wanted();
    }
}
