// Watching a replay in the window, through the level loop's own rules.
//
// Keys: Space or P pauses and goes on, S or the right cursor key steps one
// frame while paused, 1, 2 and 4 set the speed (x1, x2, x4), Escape or
// Return leaves; at the end the replay waits for one of those.
#pragma once
#include "game/replay.h"

#include <cstdint>
#include <vector>

// Plays `replay` on the level `vrl` (from replay_playable). Everything of
// the level being played around it (field, hero, clock, game state) is as
// it was afterwards, so an end screen can open it and go on.
void replay_watch(const Replay& replay, const std::vector<uint8_t>& vrl);

// The same on its own (vorp --replay): picks the background and the tile
// pictures a level of its set and number would have.
void replay_watch_alone(const Replay& replay, const std::vector<uint8_t>& vrl);

// Plays the replay to its end without a window or pacing, calling
// `on_frame` after each play frame's rules with the end reached (0 while
// it goes on). Returns the end, 0 when the frames ran out first. Leaves the
// field as the replay left it.
int replay_run(const Replay& replay, const std::vector<uint8_t>& vrl, void (*on_frame)(int ending));

// The keys of the window above, as the small font shows them.
constexpr const char* REPLAY_KEYS_HINT = "SPACE PAUSE  S STEP  1 2 4 SPEED  ESC";
