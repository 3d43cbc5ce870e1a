/*
 * Keeps one directory prefix shared by every per-player path: user_files_set_directory stores it,
 * and user_file_path and user_file_directory read it back, so a path is just the prefix joined to
 * the name. installed_user_directory picks an absolute folder from the environment, and
 * make_private_directory creates it parent by parent.
 */
#include "data/user_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace {

std::string directory_prefix;

bool is_directory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string user_file_path(const char* file_name)
{
    return directory_prefix + file_name;
}

const std::string& user_file_directory()
{
    return directory_prefix;
}

void user_files_set_directory(const char* dir)
{
    directory_prefix = dir ? dir : "";
    // Example: "tmp" becomes "tmp/", so user_file_path("vorp.cfg") gives "tmp/vorp.cfg" rather
    // than "tmpvorp.cfg".
    if (!directory_prefix.empty() && directory_prefix.back() != '/')
        directory_prefix += '/';
}

std::string installed_user_directory()
{
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/vorp/";
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/vorp/";
    return "";
}

bool make_private_directory(const std::string& dir)
{
    if (dir.empty()) {
        errno = ENOENT;
        return false;
    }
    // Parents first, so a fresh home without ~/.local/share works too.
    for (size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
        std::string part = dir.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // EEXIST is also returned when a plain file has that name, so only this check tells that case
    // apart.
    if (!is_directory(dir)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}
