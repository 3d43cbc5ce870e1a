#include "level_file.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "game/level_text.h"

bool read_level_file(const char* path, std::vector<uint8_t>& vrl)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "%s: cannot read\n", path);
        return false;
    }
    vrl.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    size_t length = strlen(path);
    if (length > 4 && !strcmp(path + length - 4, ".txt")) {
        LevelText level;
        std::string error;
        if (!level_from_text(std::string(vrl.begin(), vrl.end()), level, error)) {
            fprintf(stderr, "%s: %s\n", path, error.c_str());
            return false;
        }
        vrl = level.vrl;
    }
    return true;
}
