/*
 * Reads small files with a size bound and without blocking. open_regular opens in non-blocking
 * mode and rejects anything that fstat does not report as a regular file. read_file_bounded checks
 * the size up front, then reads into a buffer that can grow to one byte past the limit, so a file
 * that grew is still caught. open_regular_file wraps the same checked descriptor in a FILE. Error
 * texts share the "PATH: cannot read (...)" form, and size_text formats limits for them.
 */
#include "data/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The open descriptor of the regular file `path`, or -1 with `error` set.
// O_NONBLOCK makes the open of a FIFO without a writer return at once
// (and has no effect on a regular file).
int open_regular(const std::string& path, struct stat& st, std::string& error)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        int why = errno;
        error = path + ": cannot read (" + strerror(why) + ")";
        errno = why;   // callers tell a missing file by ENOENT
        return -1;
    }
    // fstat on the opened descriptor checks the very file that was opened, not whatever the path
    // names later.
    if (fstat(fd, &st) != 0) {
        error = path + ": cannot read (" + strerror(errno) + ")";
        close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": cannot read (" + (S_ISDIR(st.st_mode) ? "a folder" : "not a regular file") + ")";
        close(fd);
        return -1;
    }
    return fd;
}

std::string too_large(const std::string& path, const char* kind, unsigned long long size, size_t limit)
{
    return path + ": too large for " + kind + " (" + std::to_string(size) + " bytes; the limit is " +
           size_text(limit) + ")";
}

} // namespace

std::string size_text(size_t bytes)
{
    // Example: 65536 gives "64 KiB", 2097152 gives "2 MiB", and 1536, not a whole KiB, gives "1536
    // bytes".
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

bool read_file_bounded(const std::string& path, size_t limit, const char* kind, std::string& bytes,
                       std::string& error)
{
    bytes.clear();
    struct stat st;
    int fd = open_regular(path, st, error);
    if (fd < 0)
        return false;
    // A regular file larger than the limit is refused from its stat size, before any byte is read.
    if (st.st_size < 0 || (unsigned long long)st.st_size > limit) {
        error = too_large(path, kind, (unsigned long long)st.st_size, limit);
        close(fd);
        return false;
    }
    bytes.resize((size_t)st.st_size);
    size_t got = 0;
    for (;;) {
        // Room for one byte past the bound tells a file that grew.
        if (got == bytes.size()) {
            if (bytes.size() > limit)
                break;
            // Example: limit 1024 and a stat size of 100. Once 100 bytes are read, the buffer
            // grows to min(1025, 4196) = 1025. If a 1025th byte arrives, the next pass breaks out
            // and the check after the loop refuses the file.
            bytes.resize(std::min(limit + 1, bytes.size() + 4096));
        }
        ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = path + ": cannot read (" + strerror(errno) + ")";
            close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        got += (size_t)n;
    }
    close(fd);
    // Only reachable when the file grew after fstat, since the buffer never exceeds limit + 1.
    if (got > limit) {
        error = too_large(path, kind, got, limit);
        bytes.clear();
        return false;
    }
    bytes.resize(got);
    return true;
}

FILE* open_regular_file(const std::string& path, std::string& error)
{
    struct stat st;
    int fd = open_regular(path, st, error);
    if (fd < 0)
        return nullptr;
    FILE* f = fdopen(fd, "rb");
    // On success the FILE owns the descriptor; only on failure is it closed here.
    if (!f) {
        error = path + ": cannot read (" + strerror(errno) + ")";
        close(fd);
    }
    return f;
}
