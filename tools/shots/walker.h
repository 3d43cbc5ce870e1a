// A hero that walks himself a few steps through a loaded level, so a
// screenshot shows play under way: tiles crumbled behind him and, where he
// left a double tile, its crack. Steps only onto plain tiles (single,
// double, solid) he has not stood on, so the walk never falls by accident;
// on request it then steps into a hole.
#pragma once
#include "game/level.h"

enum WalkEvent {
    WALK_GOING,       // nothing to show yet
    WALK_SHOW_PLAY,   // the frame just drawn shows play under way
    WALK_SHOW_END,    // the fall screen shows the break-up under way
    WALK_STUCK,       // no plain tile to step on from the start
};

struct Walk {
    bool visited[FIELD_COLS][FIELD_ROWS] = {};
    int steps = 0;
    int wanted = 9;
    int rest_polls = 0;
    bool shown_play = false;
    int end_polls = 0;
};

void walk_begin(Walk& walk);
// Observers for the level loop (level_frame_begin, level_frame_done).
void walk_frame_begin();
void walk_frame_done(int ending);
// True once the level loop's play frames have begun.
bool walk_in_play();
// One poll of the level loop: holds or releases the arrow keys.
WalkEvent walk_step(Walk& walk, bool then_fall);
// One frame of the same walk through the tile rules alone, without a
// screen loop; false once there is nowhere left to go.
bool walk_offline(Walk& walk);
