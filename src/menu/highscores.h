// Highscore entry after a game, and the table screen.
#pragma once
#include <cstdint>

int highscore_insert(int32_t score);   // 1-based place, or 0
void highscore_name_entry(int index);
void highscore_show();
