// Which data/ the game plays from, and where the per-player files go with
// it. Searched in order:
//   1. ./data in the working directory (the build tree: `make play`, tests);
//   2. $VORP_DATA_DIR;
//   3. ../share/games/vorp/data beside the executable, so an installed
//      tree still works after it was moved.
// A place counts only when it holds all three archives.
#pragma once
#include <string>
#include <vector>

enum class DataSource { WORKING_DIRECTORY, ENVIRONMENT, INSTALLED };

struct DataPlace {
    DataSource source;
    std::string directory;
};

// The places to search. `env_dir` is $VORP_DATA_DIR (null or "" when unset);
// `executable` the game's own path (empty when unknown).
std::vector<DataPlace> data_search_places(const char* env_dir, const std::string& executable);

// True when gfx.zda, sfx.zda and maps.zda are all readable in `dir`.
bool data_directory_complete(const std::string& dir);

// The index of the first complete place, or -1.
int first_complete_place(const std::vector<DataPlace>& places);

// What to tell a player when no place had the data: every place searched
// and how to fix it.
std::string no_data_message(const std::vector<DataPlace>& places, bool env_set);

// Points the archives at the first complete place and the per-player files
// at the working directory (for ./data) or at the user-file directory of an
// installed game, creating that one. False, after a message on standard
// error, when no place holds the data.
bool locate_game_files();

// The running executable's path, from /proc/self/exe; empty when unknown.
std::string own_executable_path();
