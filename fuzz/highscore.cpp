// The highscore file: what loads saves and loads back unchanged, and every
// name ends inside its field.
#include "data/highscore.h"
#include "data/settings.h"
#include "fuzz_check.h"
#include "fuzz_scratch.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    settings_set_directory(fuzz_scratch_dir().c_str());
    fuzz_write_file(settings_path("vorp", "hi"), data, size);
    srand(1);
    highscore_defaults();
    highscore_load();
    for (const HighscoreEntry& h : highscores)
        FUZZ_REQUIRE(memchr(h.name, 0, HIGHSCORE_NAME_FIELD) != nullptr, "name runs past its field");
    unsigned char first[HIGHSCORE_FILE_SIZE], second[HIGHSCORE_FILE_SIZE];
    highscore_image(first);
    highscore_save();
    srand(2);
    highscore_defaults();
    highscore_load();
    highscore_image(second);
    FUZZ_REQUIRE(memcmp(first, second, sizeof first) == 0, "save and load changed the table");
    return 0;
}
