// Where the player's own files (settings, highscores and whatever else is
// kept per player) are read and written.
//
// A game started from its build tree keeps them in the working directory,
// beside the data/ it plays from. An installed game keeps them in
// $XDG_DATA_HOME/vorp/ (by default ~/.local/share/vorp/), so nothing lands
// in whatever folder the desktop happens to start it in.
#pragma once
#include <string>

// The full path of the per-player file `file_name` ("vorp.cfg", "vorp.hi",
// ...): the file name alone for the working directory, else the user-file
// directory followed by the name.
std::string user_file_path(const char* file_name);

// The user-file directory ending in '/', or "" for the working directory.
const std::string& user_file_directory();

// Points every per-player file at `dir`; null or "" means the working
// directory. Tests use this to keep out of each other's way.
void user_files_set_directory(const char* dir);

// $XDG_DATA_HOME/vorp/, or $HOME/.local/share/vorp/ when XDG_DATA_HOME is
// unset or not absolute. Empty when neither gives an absolute path.
std::string installed_user_directory();

// Creates `dir` and any missing parents, each new one with mode 0700. True
// when the directory exists afterwards; false with errno set otherwise.
bool make_private_directory(const std::string& dir);
