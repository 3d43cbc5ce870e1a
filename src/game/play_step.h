// One frame of play on the loaded field, the same for everyone who plays:
// the level loop, the replay player, the solver, the editor's route, the
// screenshot walker and the tests. No clock, input device or drawing here.
#pragma once

// How a play frame ended. The three ends are also the in-level screens
// that show them (game/level_screens.h).
enum FrameEnd : int {
    GOES_ON = 0,
    TIME_UP = 1,
    FELL = 3,
    LEVEL_DONE = 5,
};

// The hero's move and the tile pass: a move under way goes on; at rest the
// requested direction (game/field.h, DIR_NONE for none) is tried, and a
// refused or missing one counts as standing still. Then which end the level
// reached with `time_left` seconds on its clock (frame_end). `refused`, when
// given, tells whether a direction asked for at rest was refused.
FrameEnd play_one_frame(int request, int time_left, bool* refused = nullptr);

// Which end the level has reached now, checked in this order: FELL, then
// LEVEL_DONE, then TIME_UP; GOES_ON while it goes on.
FrameEnd frame_end(int time_left);
