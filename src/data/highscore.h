// The highscore table and its file vorp.hi.
#pragma once
#include <cstdint>

constexpr int HIGHSCORE_ENTRIES = 6;

struct HighscoreEntry {
    int32_t score;
    char name[7];
};

extern HighscoreEntry highscores[HIGHSCORE_ENTRIES];

void highscore_defaults();   // six random default entries
void highscore_load();
void highscore_save();
