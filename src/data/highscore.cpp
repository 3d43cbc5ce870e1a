// Stand-in highscore file: nothing is read or written until it lands.
#include "data/highscore.h"

HighscoreEntry highscores[HIGHSCORE_ENTRIES];

void highscore_defaults() {}
void highscore_load() {}
void highscore_save() {}
