// Saving a small file so that a crash, a kill or a full disk at any moment
// leaves either the old file or the new one, and a failure is told to the
// player instead of passing for success.
#include "data/settings.h"
#include "data/save_durability.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// A temporary file of a save killed half-way is abandoned after this long;
// a save of our own never takes more than a moment.
constexpr time_t STALE_TEMP_SECONDS = 60;

// "dir/" of "dir/name", or "." for a bare name; and the name itself.
std::string directory_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(1, '.') : path.substr(0, slash + 1);
}

std::string name_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void fsync_directory(const std::string& dir)
{
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

void report_failure(const char* path, int error)
{
    fprintf(stderr, "vorp: cannot save %s: %s\n", path, strerror(error));
}

} // namespace

bool is_save_temp_name(const char* name, const char* base)
{
    size_t n = strlen(base);
    if (strncmp(name, base, n) != 0 || name[n] != '.' || strlen(name + n + 1) != 6)
        return false;
    for (const char* c = name + n + 1; *c; c++) {
        bool alnum = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (!alnum)
            return false;
    }
    return true;
}

int remove_stale_save_temps(const char* path, long now)
{
    std::string dir = directory_of(path), base = name_of(path);
    DIR* d = opendir(dir.c_str());
    if (!d)
        return 0;
    int removed = 0;
    while (dirent* e = readdir(d)) {
        if (!is_save_temp_name(e->d_name, base.c_str()))
            continue;
        std::string full = dir == "." ? e->d_name : dir + e->d_name;
        struct stat st;
        // Only plain files of this user that nobody has touched for a while:
        // another copy of the game may be saving right now.
        if (lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()
            || now - st.st_mtime < STALE_TEMP_SECONDS)
            continue;
        if (unlink(full.c_str()) == 0)
            removed++;
    }
    closedir(d);
    return removed;
}

bool write_file_atomically(const char* path, const void* data, size_t size)
{
    remove_stale_save_temps(path, (long)time(nullptr));
    std::string temp = std::string(path) + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        report_failure(path, errno);
        return false;
    }
    // mkstemp makes the file private; give it the mode fopen would have.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    int error = 0;
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        error = errno;
        close(fd);
    } else {
        auto step = [&error](bool ok) {
            if (!ok && !error)
                error = errno ? errno : EIO;
        };
        errno = 0;
        step(fwrite(data, 1, size, f) == size);
        step(fflush(f) == 0);
        if (saves_wait_for_disk())
            step(fsync(fileno(f)) == 0);
        step(fclose(f) == 0);
        if (!error)
            step(rename(temp.c_str(), path) == 0);
    }
    if (error) {
        unlink(temp.c_str());
        report_failure(path, error);
        return false;
    }
    if (saves_wait_for_disk())
        fsync_directory(directory_of(path));
    return true;
}
