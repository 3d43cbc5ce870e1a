#include "game/play_step.h"

#include "game/field.h"
#include "game/level.h"

FrameEnd play_one_frame(int request, int time_left, bool* refused)
{
    // Tread counts rise only when a step starts or a move ends, and every
    // tile pass settles them, so in the frames between the pass has nothing
    // to do; the solver plays millions of such frames.
    bool treads_changed = false;
    if (refused)
        *refused = false;
    if (hero.moving != DIR_NONE) {
        advance_move();
        treads_changed = hero.step_frame == 0;
    } else if (request != DIR_NONE && try_move(request)) {
        treads_changed = true;
    } else {
        if (refused)
            *refused = request != DIR_NONE;
        idle_tick();
    }
    if (treads_changed)
        update_cells();
    return frame_end(time_left);
}

FrameEnd frame_end(int time_left)
{
    bool at_rest = hero.moving == DIR_NONE;
    if (at_rest && field_cell(hero.hero_col, hero.hero_row).state == EMPTY)
        return FELL;
    // Below zero too: a skip request released in the frame a tile broke
    // would otherwise leave the level impossible to complete.
    if (at_rest && summary.tiles_left <= 0)
        return LEVEL_DONE;
    // A level that somehow starts without time ends at once rather than
    // counting on below zero.
    if (time_left <= 0)
        return TIME_UP;
    return GOES_ON;
}
