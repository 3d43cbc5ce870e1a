// Stand-in: no score enters the table.
#include "menu/highscores.h"

int highscore_insert(int32_t) { return 0; }
void highscore_name_entry(int) {}
void highscore_show() {}
