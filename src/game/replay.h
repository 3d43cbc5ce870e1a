// Replays: an attempt at a level kept as its input, one entry per play
// frame, with the level's code and the conditions it started from, so that
// the same rules play it to the same end. The file is the input format of
// vorp-sim with the rest beside the frames:
//
//   {"vorp_replay": 1, "rules": 1, "code": "...", "set": "normal",
//    "level": 3, "last_level": 48, "score": 120, "lives": 3, "flawless": 1,
//    "keep_lives": 0, "bonus_time": 0, "skip_enabled": 0,
//    "outcome": "DONE", "time_left": 31,
//    "frames": [{"held": 8, "t": 10000}, {"held": 0, "mouse": [120, 80], "t": 11000}, ...]}
//
// "held" keeps only what the rules read (the directions and the skip
// request), and "t" only the second of the clock, which is all the rules
// see of it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int REPLAY_FORMAT_VERSION = 1;
// Which rules a replay was played under. Any change to the rules that a
// trace would show (a move, a tile, the clock, the score) bumps it, and the
// replays of the old rules are then refused instead of playing out wrong.
constexpr int REPLAY_RULES_VERSION = 1;

struct ReplayFrame {
    int held = 0;
    bool has_mouse = false;
    int mouse_x = 0, mouse_y = 0;
    uint32_t t = 0;
};

struct Replay {
    int rules = REPLAY_RULES_VERSION;   // of the game that recorded it
    std::string code;          // the level (game/level_code.h)
    std::string set;           // "normal", "classic", or the pack's name
    int level = 1, last_level = 48;
    int score = 0, lives = 3, flawless = 1;
    int keep_lives = 0, bonus_time = 0, skip_enabled = 0;
    std::string outcome;       // "DONE", "FELL", "TIME_UP"
    int time_left = 0;         // on the clock at the end
    std::vector<ReplayFrame> frames;
};

std::string replay_to_json(const Replay& replay);
// False with the reason for text that is no replay of this format.
bool replay_from_json(const std::string& text, Replay& out, std::string& error);

// A replay as the part after "#replay=" of a link to the page, and back.
// Links stay under REPLAY_LINK_MAX characters or are not made.
constexpr size_t REPLAY_LINK_MAX = 8000;
bool replay_to_link(const Replay& replay, std::string& link, std::string& error);
bool replay_from_link(const std::string& link, Replay& out, std::string& error);

// Whether this game can play the replay as it was played: the same format
// and rules version, and a code that holds a playable level. False with
// what does not match; `vrl` gets the level's bytes.
bool replay_playable(const Replay& replay, std::vector<uint8_t>& vrl, std::string& error);

// Whether `a` is a better completed attempt than `b`: more time left, then
// fewer frames. Only completed attempts count.
bool replay_better(const Replay& a, const Replay& b);

// Recording, driven by the level loop: an attempt starts after the
// level-start screen, gains one frame per play frame and ends with the
// level's end (FELL, LEVEL_DONE or TIME_UP). An attempt left through the
// pause menu or a closed window is dropped.
struct PlayInput;
void replay_attempt_start();
void replay_attempt_frame(const PlayInput& input);
void replay_attempt_end(int ending, int time_left);
// The attempt that ended last, or null.
const Replay* replay_last_attempt();

// Where the best completed attempt at a level is kept:
// replays/<set>-NNN.json in the player's data folder.
std::string replay_best_path(const std::string& set, int level);
// Whether completed attempts are kept in replays/: the game turns it on;
// tests and tools that play levels leave the player's folder alone.
extern bool replay_keep_best;
// Called after a best replay was written (the browser build hands it to
// its storage); null does nothing.
extern void (*replay_saved_hook)();
