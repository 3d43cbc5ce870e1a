// Where the per-player files live and how vorp.cfg's bytes are read: the
// table of what the file holds, and the loading and saving by it, is
// menu/settings_table.cpp.
#include "data/settings.h"

#include "data/file_read.h"
#include "data/user_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Name of the custom level pack being played, empty for none.
std::string pack_base;

} // namespace

int settings_read_int(const unsigned char* text)
{
    // atoi, without its undefined overflow: huge numbers saturate.
    long v = strtol(reinterpret_cast<const char*>(text), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return (int)v;
}

bool settings_key_at(const unsigned char* buf, int size, int pos, const char* key, int key_len)
{
    // Every byte of the file is a possible key start; looking at the first
    // byte before the whole key keeps the scan cheap.
    return pos >= 0 && pos + key_len <= size && buf[pos] == (unsigned char)key[0]
           && memcmp(buf + pos, key, key_len) == 0;
}

void settings_set_directory(const char* dir)
{
    user_files_set_directory(dir);
}

const char* settings_path(const char* base, const char* extension)
{
    static char path[4096];
    snprintf(path, sizeof path, "%s%s.%s", user_file_directory().c_str(), base, extension);
    return path;
}

unsigned char* read_whole_file(const char* path, size_t limit, const char* kind, int* size_out)
{
    std::string bytes, error;
    errno = 0;
    if (!read_file_bounded(path, limit, kind, bytes, error)) {
        // No file is the first run's normal case; anything else is told,
        // once (the settings are read twice at start-up).
        static std::string told;
        if (errno != ENOENT && error != told) {
            fprintf(stderr, "vorp: %s; it is not used\n", error.c_str());
            told = error;
        }
        return nullptr;
    }
    if (bytes.empty())
        return nullptr;
    auto* buf = static_cast<unsigned char*>(malloc(bytes.size() + 1));
    if (!buf)
        return nullptr;
    memcpy(buf, bytes.data(), bytes.size());
    buf[bytes.size()] = 0;
    if (size_out)
        *size_out = (int)bytes.size();
    return buf;
}

void settings_set_pack(const char* name)
{
    pack_base = name && name[0] ? std::string("vorp-") + name : std::string();
}

const char* pack_file_path(const char* extension)
{
    if (pack_base.empty())
        return nullptr;
    return settings_path(pack_base.c_str(), extension);
}
