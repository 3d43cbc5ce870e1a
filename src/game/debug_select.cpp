// Stand-in: keeps the current level.
#include "game/debug_select.h"

void debug_level_select() {}
