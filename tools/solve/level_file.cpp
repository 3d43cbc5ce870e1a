/*
 * Reads a level file, bounded in size, into the tools' binary form: the bytes are kept as read
 * unless the path ends in .txt, in which case they are parsed as level text and replaced by the
 * level built from them.
 */
#include "level_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/file_read.h"
#include "game/level_text.h"

bool read_level_file(const char* path, std::vector<uint8_t>& vrl)
{
    std::string bytes, error;
    if (!read_file_bounded(path, LEVEL_FILE_LIMIT, "a level file", bytes, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    vrl.assign(bytes.begin(), bytes.end());
    size_t length = strlen(path);
    if (length > 4 && !strcmp(path + length - 4, ".txt")) {
        LevelText level;
        if (!level_from_text(bytes, level, error)) {
            fprintf(stderr, "%s: %s\n", path, error.c_str());
            return false;
        }
        vrl = level.vrl;
    }
    return true;
}
