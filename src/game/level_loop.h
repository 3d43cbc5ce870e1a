// Plays one loaded level from its start screen to one of its ends.
#pragma once
#include "game/play_step.h"

#include <cstdint>

void run_level();

// What the rules of one play frame read: the held buttons, the position
// of a mouse press (x -1 for none) and the clock.
struct PlayInput {
    int held = 0;
    int mouse_x = -1, mouse_y = 0;
    uint32_t ticks = 0;
};

// The rule steps of one play frame, after its poll and its drawing: the
// clock, the skip request, then the hero and the tiles (play_one_frame) and
// the end reached. The level loop and the replay player both play through
// here, so a replay follows the very same rules.
FrameEnd play_frame_rules(const PlayInput& input, uint32_t& prev_second);

// The direction the held buttons (platform/input.h) ask for: the first of up,
// down, left and right held, or asked for by a press near the hero
// (`mouse_dir`); DIR_NONE for none.
int held_direction(int held, int mouse_dir = 0);

// Draws a play frame: background, field, top bar, hero, cracks, HUD.
void draw_play_frame();

// Optional observers of the play frames, for traces (the simulation tool).
// `level_frame_begin` runs before each play frame's poll; `level_frame_done`
// once that frame's rule steps are done, with the end about to be shown
// (or 0).
extern void (*level_frame_begin)();
extern void (*level_frame_done)(int ending);
