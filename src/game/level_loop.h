// Plays one loaded level from its start screen to one of its ends.
#pragma once

void run_level();

// Which end the level has reached now, checked in this order: FELL, then
// LEVEL_DONE, then TIME_UP (the in-level screen modes); 0 while it goes on.
int level_ending();

// Optional observers of the play frames, for traces (the simulation tool).
// `level_frame_begin` runs before each play frame's poll; `level_frame_done`
// once that frame's rule steps are done, with the end about to be shown
// (or 0).
extern void (*level_frame_begin)();
extern void (*level_frame_done)(int ending);
