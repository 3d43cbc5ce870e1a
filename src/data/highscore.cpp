/*
 * Holds the highscore table in the global highscores array and converts it to and from a
 * fixed-size file image. Each score is a little-endian 32-bit value, and all scores are followed
 * by the fixed-width name fields. highscore_load fills the table only when the file has exactly
 * HIGHSCORE_FILE_SIZE bytes, and otherwise leaves it unchanged. highscore_save writes through
 * highscore_image, and highscore_defaults fills the table from rand.
 */
#include "data/highscore.h"

#include "data/file_read.h"
#include "data/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

HighscoreEntry highscores[HIGHSCORE_ENTRIES];

// Our studio's regulars and a few rivals from the arcade down the road.
const char* const default_names[DEFAULT_NAME_COUNT] = {
    "VORP",  "TILE",   "HOP",    "ZAPPO", "K.O.",  "MILO",  "QUIX",  "B4T",
    "NIBS",  "CRUMB",  "DROPS",  "VORP",  "ACE",   "R2D",   "MOXY",  "LUX",
    "PIP.",  "JAX",    "TEO",    "ODD1",  "GLIM",  "FLOAT", "ZED",   "HOP",
    "W.W.",  "KESTR",  "NIX",    "ORBO",  "SPRY",  "BLIP",  "T.T.",  "MAX99",
};

namespace {

// Uses the pack's own file when pack_file_path returns one, and otherwise the path settings_path
// builds from "vorp" and "hi".
const char* highscore_file()
{
    const char* pack = pack_file_path("hi");
    return pack ? pack : settings_path("vorp", "hi");
}

void put_le32(unsigned char* out, int32_t v)
{
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; i++)
        out[i] = (unsigned char)(u >> (8 * i));
}

int32_t get_le32(const unsigned char* in)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; i++)
        u |= (uint32_t)in[i] << (8 * i);
    return (int32_t)u;
}

// Names start right after the block of 4-byte scores.
constexpr int NAMES_OFFSET = HIGHSCORE_ENTRIES * 4;

} // namespace

// strncpy copies at most HIGHSCORE_NAME_FIELD - 1 bytes and zero-pads a shorter name; the last
// byte is then forced to NUL so a long name is cut and still terminated.
void highscore_set_name(char* field, const char* name)
{
    strncpy(field, name, HIGHSCORE_NAME_FIELD - 1);
    field[HIGHSCORE_NAME_FIELD - 1] = 0;
}

void highscore_defaults()
{
    for (int i = 0; i < HIGHSCORE_ENTRIES; i++) {
        // Score first, then name: keeps one seed giving one table.
        highscores[i].score = 569 - 100 * i - rand() % 64;
        highscore_set_name(highscores[i].name, default_names[rand() % DEFAULT_NAME_COUNT]);
    }
}

void highscore_image(unsigned char* out)
{
    for (int i = 0; i < HIGHSCORE_ENTRIES; i++) {
        put_le32(out + 4 * i, highscores[i].score);
        memcpy(out + NAMES_OFFSET + HIGHSCORE_NAME_FIELD * i, highscores[i].name, HIGHSCORE_NAME_FIELD);
    }
}

void highscore_load()
{
    int size = 0;
    unsigned char* buf = read_whole_file(highscore_file(), HIGHSCORE_FILE_LIMIT, "a highscore file", &size);
    // A missing, unreadable or wrongly sized file leaves the current table untouched.
    if (buf && size == HIGHSCORE_FILE_SIZE) {
        for (int i = 0; i < HIGHSCORE_ENTRIES; i++) {
            highscores[i].score = get_le32(buf + 4 * i);
            memcpy(highscores[i].name, buf + NAMES_OFFSET + HIGHSCORE_NAME_FIELD * i, HIGHSCORE_NAME_FIELD);
            // A hand-made file may leave out a terminator; every name is
            // shown as text, so it must end inside its field.
            highscores[i].name[HIGHSCORE_NAME_FIELD - 1] = 0;
        }
    }
    // Freeing also covers a buffer that was read but had the wrong size.
    free(buf);
}

void highscore_save()
{
    unsigned char image[HIGHSCORE_FILE_SIZE];
    highscore_image(image);
    write_file_atomically(highscore_file(), image, sizeof image);
}

void highscore_delete()
{
    remove(highscore_file());
}
