// vorp-edit [FILE.txt] [--budget SECONDS] [--full-screen]
// The level editor: draws a level of the text format with the game's own
// pictures, says while you draw whether it can be solved, test-plays it in
// the real level loop and saves it for vorp-levelc and vorp --levels.
#include "data/archive.h"
#include "data/data_search.h"
#include "data/file_read.h"
#include "edit_model.h"
#include "editor.h"
#include "platform/input.h"
#include "video/display.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// A file name in the working directory that no file has yet.
std::string fresh_path()
{
    std::string path = "new-level.txt";
    for (int n = 2; std::filesystem::exists(path); n++)
        path = "new-level-" + std::to_string(n) + ".txt";
    return path;
}

int usage(FILE* out = stderr)
{
    fprintf(out, "usage: vorp-edit [FILE.txt] [--budget SECONDS] [--full-screen]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string path;
    VerdictBudget budget;
    bool full = false;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--budget")) {
            budget.seconds = i + 1 < argc ? atof(argv[++i]) : 0;
            if (!(budget.seconds > 0)) {
                fprintf(stderr, "vorp-edit: --budget needs a number of seconds above 0\n");
                return usage();
            }
        } else if (!strcmp(argv[i], "--full-screen")) {
            full = true;
        } else if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) {
            usage(stdout);
            return 0;
        } else if (argv[i][0] != '-' && path.empty()) {
            path = argv[i];
        } else {
            if (argv[i][0] == '-')
                fprintf(stderr, "vorp-edit: unknown option '%s'\n", argv[i]);
            else
                fprintf(stderr, "vorp-edit: one level at a time ('%s' is a second file)\n", argv[i]);
            return usage();
        }
    }

    EditModel model;
    if (path.empty()) {
        edit_new(model, fresh_path());
    } else if (std::filesystem::exists(path)) {
        std::string text, error;
        model.path = path;
        if (!read_file_bounded(path, LEVEL_FILE_LIMIT, "a level file", text, error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        if (!edit_load_text(model, text, error)) {
            fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
    } else {
        edit_new(model, path);
    }

    if (!locate_game_files("vorp-edit"))
        return 1;
    input_defaults();
    archive_open_all();
    filter_index = 1;               // doubled: a 640 x 480 window
    full_screen = full ? 2 : 0;
    if (!display_startup()) {
        archive_close_all();
        return 1;
    }
    std::string caption = "Vorp level editor - " + model.path;
    SDL_WM_SetCaption(caption.c_str(), "vorp-edit");
    SDL_ShowCursor(1);
    SDL_EnableUNICODE(1);
    run_editor(model, budget);
    display_shutdown();
    archive_close_all();
    return 0;
}
