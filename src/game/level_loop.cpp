// Stand-in level loop: the level is played as lost at once.
#include "game/level_loop.h"

#include "frame/game_state.h"

void run_level()
{
    game.lives -= 1;
}
