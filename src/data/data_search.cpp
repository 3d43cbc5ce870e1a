#include "data/data_search.h"

#include "data/archive.h"
#include "data/user_files.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

const char* const ARCHIVE_FILES[] = {"gfx.zda", "sfx.zda", "maps.zda"};

// Where an installed game's data lies relative to its executable:
// PREFIX/games/vorp and PREFIX/share/games/vorp/data.
constexpr const char* INSTALLED_DATA = "../share/games/vorp/data";

} // namespace

std::vector<DataPlace> data_search_places(const char* env_dir, const std::string& executable)
{
    std::vector<DataPlace> places;
    places.push_back({DataSource::WORKING_DIRECTORY, "./data"});
    if (env_dir && env_dir[0])
        places.push_back({DataSource::ENVIRONMENT, env_dir});
    if (!executable.empty()) {
        std::filesystem::path exe(executable);
        std::filesystem::path dir = (exe.parent_path() / INSTALLED_DATA).lexically_normal();
        places.push_back({DataSource::INSTALLED, dir.string()});
    }
    return places;
}

bool data_directory_complete(const std::string& dir)
{
    for (const char* name : ARCHIVE_FILES) {
        std::string path = dir + "/" + name;
        if (access(path.c_str(), R_OK) != 0)
            return false;
    }
    return true;
}

int first_complete_place(const std::vector<DataPlace>& places)
{
    for (size_t i = 0; i < places.size(); i++)
        if (data_directory_complete(places[i].directory))
            return (int)i;
    return -1;
}

std::string no_data_message(const std::vector<DataPlace>& places, bool env_set)
{
    std::string text = "vorp: the game data (gfx.zda, sfx.zda and maps.zda) was not found. Searched:\n";
    for (const DataPlace& place : places) {
        text += "  " + place.directory;
        switch (place.source) {
        case DataSource::WORKING_DIRECTORY: text += "  (data/ in the working directory)\n"; break;
        case DataSource::ENVIRONMENT: text += "  (VORP_DATA_DIR)\n"; break;
        case DataSource::INSTALLED: text += "  (the installed game's data)\n"; break;
        }
    }
    if (!env_set)
        text += "  VORP_DATA_DIR is not set.\n";
    text += "To play from the source tree run 'make play'; to play from anywhere install the game\n"
            "('make install' or the package from 'make deb'); or set VORP_DATA_DIR to the folder\n"
            "that holds the three archives.\n";
    return text;
}

std::string own_executable_path()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "";
    buf[n] = 0;
    return buf;
}

bool locate_game_files()
{
    const char* env_dir = getenv("VORP_DATA_DIR");
    std::vector<DataPlace> places = data_search_places(env_dir, own_executable_path());
    int chosen = first_complete_place(places);
    if (chosen < 0) {
        fputs(no_data_message(places, env_dir && env_dir[0]).c_str(), stderr);
        return false;
    }
    const DataPlace& place = places[chosen];
    archive_set_directory(place.directory.c_str());
    if (place.source == DataSource::WORKING_DIRECTORY) {
        // The build tree: files stay beside its data/, as they always have.
        user_files_set_directory(nullptr);
        return true;
    }
    std::string dir = installed_user_directory();
    if (dir.empty()) {
        fputs("vorp: neither XDG_DATA_HOME nor HOME is set to an absolute path; settings and\n"
              "highscores are kept in the working directory.\n", stderr);
        user_files_set_directory(nullptr);
        return true;
    }
    if (!make_private_directory(dir)) {
        // The saves will fail and say so; the game itself can still be played.
        fprintf(stderr, "vorp: cannot create %s: %s\n", dir.c_str(), strerror(errno));
    }
    user_files_set_directory(dir.c_str());
    return true;
}
