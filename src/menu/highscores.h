// Highscore entry after a game, and the table screen.
#pragma once
#include <cstdint>

// The characters a typed name may hold, in the order UP and DOWN step.
extern const char name_letters[];

int highscore_insert(int32_t score);   // 1-based place, or 0
void highscore_name_entry(int index);
void highscore_show();
