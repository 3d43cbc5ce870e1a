// Which data/ the game plays from, and where the per-player files go with
// it. Searched in order:
//   1. ./data in the working directory (`make play`, tests);
//   2. $VORP_DATA_DIR;
//   3. data/ beside the executable: the build tree, so that build/vorp,
//      build/vorp-edit and the tools run from the source root or anywhere;
//   4. ../share/games/vorp/data beside the executable, so an installed
//      tree still works after it was moved.
// A place counts only when it holds all three archives.
#pragma once
#include <string>
#include <vector>

enum class DataSource { WORKING_DIRECTORY, ENVIRONMENT, BESIDE_EXECUTABLE, INSTALLED };

struct DataPlace {
    DataSource source;
    std::string directory;
};

// The running executable's path, from /proc/self/exe; empty when unknown.
std::string own_executable_path();

// The places to search. `env_dir` is $VORP_DATA_DIR (null or "" when unset);
// `executable` the game's own path (empty when unknown).
std::vector<DataPlace> data_search_places(const char* env_dir, const std::string& executable);

// True when gfx.zda, sfx.zda and maps.zda are all readable in `dir`.
bool data_directory_complete(const std::string& dir);

// The index of the first complete place, or -1.
int first_complete_place(const std::vector<DataPlace>& places);

// What to tell a player when no place had the data: every place searched
// and how to fix it. `program` starts the first line ("vorp", "vorp-edit").
std::string no_data_message(const std::vector<DataPlace>& places, bool env_set, const char* program = "vorp");

// Points the archives at the first complete place and the per-player files
// at the working directory (for ./data), at the executable's folder (for the
// data beside it, the build tree) or at the user-file directory of an
// installed game, creating that one. False, after a message on standard
// error, when no place holds the data. `executable` is the program's own
// path (tests pass another).
bool locate_game_files(const char* program = "vorp", const std::string& executable = own_executable_path());

// For the tools that read the archives but keep no player files: points the
// archives at the first complete place. False when no place holds the data,
// after a message on standard error when the tool `needs_data`.
bool locate_archives(const char* program, bool needs_data = true);
