/*
 * Picks the directory that holds the three archives from an ordered list of candidate places, and
 * then where the per-player files are kept. data_search_places builds the list,
 * first_complete_place takes the earliest one whose three files are all readable, and locate
 * applies that choice through archive_set_directory. It prints no_data_message when nothing is
 * found and the caller wants a report. locate_game_files also points the user files according to
 * the kind of place chosen, while locate_archives does only the archive part.
 */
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

// Fills places for the caller to inspect and returns the chosen index or -1; `report` only
// controls whether the failure message is printed.
int locate(const char* program, const std::string& executable, std::vector<DataPlace>& places, bool report = true)
{
    const char* env_dir = getenv("VORP_DATA_DIR");
    places = data_search_places(env_dir, executable);
    int chosen = first_complete_place(places);
    if (chosen < 0 && report)
        fputs(no_data_message(places, env_dir && env_dir[0], program).c_str(), stderr);
    // The archive directory is changed only on success, so a failed search leaves it as it was.
    if (chosen >= 0)
        archive_set_directory(places[chosen].directory.c_str());
    return chosen;
}

} // namespace

std::vector<DataPlace> data_search_places(const char* env_dir, const std::string& executable)
{
    std::vector<DataPlace> places;
    // The working directory always comes first, so a ./data that is complete wins over
    // VORP_DATA_DIR.
    places.push_back({DataSource::WORKING_DIRECTORY, "./data"});
    if (env_dir && env_dir[0])
        places.push_back({DataSource::ENVIRONMENT, env_dir});
    // With no known executable path, the two places relative to it are left out.
    if (!executable.empty()) {
        std::filesystem::path folder = std::filesystem::path(executable).parent_path();
        places.push_back({DataSource::BESIDE_EXECUTABLE, (folder / "data").lexically_normal().string()});
        // Example: executable /usr/games/vorp gives /usr/games/../share/games/vorp/data, which
        // lexically_normal turns into /usr/share/games/vorp/data.
        places.push_back({DataSource::INSTALLED, (folder / INSTALLED_DATA).lexically_normal().string()});
    }
    return places;
}

bool data_directory_complete(const std::string& dir)
{
    for (const char* name : ARCHIVE_FILES) {
        std::string path = dir + "/" + name;
        // Readability is checked with access and R_OK; the first file that fails ends the check.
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

std::string no_data_message(const std::vector<DataPlace>& places, bool env_set, const char* program)
{
    std::string text = std::string(program) + ": the game data (gfx.zda, sfx.zda and maps.zda) was not found. Searched:\n";
    for (const DataPlace& place : places) {
        text += "  " + place.directory;
        switch (place.source) {
        case DataSource::WORKING_DIRECTORY: text += "  (data/ in the working directory)\n"; break;
        case DataSource::ENVIRONMENT: text += "  (VORP_DATA_DIR)\n"; break;
        case DataSource::BESIDE_EXECUTABLE: text += "  (beside the executable: a build tree)\n"; break;
        case DataSource::INSTALLED: text += "  (the installed game's data)\n"; break;
        }
    }
    // The hint about VORP_DATA_DIR appears only when no ENVIRONMENT place was searched.
    if (!env_set)
        text += "  VORP_DATA_DIR is not set.\n";
    // A copied executable, a build that stopped half-way and an install
    // without its data are what bring a player here.
    text += "In the source folder, 'make build' makes them in build/data, where build/vorp and\n"
            "the tools find them from any folder. An installed game has them in\n"
            "../share/games/vorp/data beside its executable: install it again ('make install'\n"
            "or the package of 'make deb'). Or set VORP_DATA_DIR to a folder holding all three.\n";
    return text;
}

std::string own_executable_path()
{
    char buf[PATH_MAX];
    // readlink does not NUL-terminate, so one byte of buf is kept free for the terminator added
    // below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "";
    buf[n] = 0;
    return buf;
}

bool locate_game_files(const char* program, const std::string& executable)
{
    std::vector<DataPlace> places;
    int chosen = locate(program, executable, places);
    if (chosen < 0)
        return false;
    const DataPlace& place = places[chosen];
    if (place.source == DataSource::WORKING_DIRECTORY) {
        // Played from a folder with its own data/: the files stay beside it.
        user_files_set_directory(nullptr);
        return true;
    }
    // Any other source, meaning VORP_DATA_DIR or the installed tree, falls through to the per-user
    // directory.
    if (place.source == DataSource::BESIDE_EXECUTABLE) {
        // The build tree: the same files as `make play`, whatever the
        // working directory.
        std::string folder = std::filesystem::path(executable).parent_path().string();
        user_files_set_directory(folder.c_str());
        return true;
    }
    std::string dir = installed_user_directory();
    if (dir.empty()) {
        fprintf(stderr, "%s: neither XDG_DATA_HOME nor HOME is set to an absolute path; settings and\n"
                        "highscores are kept in the working directory.\n", program);
        user_files_set_directory(nullptr);
        return true;
    }
    // Failing to create the directory is reported, but the function still returns true and keeps
    // the path.
    if (!make_private_directory(dir)) {
        // The saves will fail and say so; the game itself can still be played.
        fprintf(stderr, "%s: cannot create %s: %s\n", program, dir.c_str(), strerror(errno));
    }
    user_files_set_directory(dir.c_str());
    return true;
}

bool locate_archives(const char* program, bool needs_data)
{
    std::vector<DataPlace> places;
    // The search still runs when needs_data is false; only the message is suppressed.
    return locate(program, own_executable_path(), places, needs_data) >= 0;
}
