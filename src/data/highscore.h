// The highscore table and its file vorp.hi: 66 bytes, the six scores
// (little-endian 32-bit) and then the six 7-byte name fields.
#pragma once
#include <cstdint>

constexpr int HIGHSCORE_ENTRIES = 6;
constexpr int HIGHSCORE_NAME_FIELD = 7;   // six characters and a NUL
constexpr int HIGHSCORE_FILE_SIZE = HIGHSCORE_ENTRIES * (4 + HIGHSCORE_NAME_FIELD);
constexpr int DEFAULT_NAME_COUNT = 32;

struct HighscoreEntry {
    int32_t score;
    char name[HIGHSCORE_NAME_FIELD];
};

// Best first: place 1 is index 0.
extern HighscoreEntry highscores[HIGHSCORE_ENTRIES];
// Names for the default table and for a player who leaves his blank.
extern const char* const default_names[DEFAULT_NAME_COUNT];

void highscore_defaults();   // six random default entries
void highscore_load();
void highscore_save();
void highscore_delete();     // removes the file; the table stays
// Puts `name` into a name field, the unused bytes zeroed.
void highscore_set_name(char* field, const char* name);
// The file image of the table, HIGHSCORE_FILE_SIZE bytes.
void highscore_image(unsigned char* out);
