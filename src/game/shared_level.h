// A level played from a code or a link rather than from a level set: its
// start screen says so, with the level's name and what the solver said of
// it, and its highscores are its own (a one-level pack, level_pack.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SharedLevel {
    bool active = false;
    std::string name;
    std::string verdict;   // one line for the start screen
};

extern SharedLevel shared_level;

// What the solver says of a level, as a line for the start screen; set by
// the entry point (the solver is no part of the game's own floors), null
// when there is none.
extern std::string (*shared_level_judge)(const std::vector<uint8_t>& vrl);

// Makes the level of `code` (or of a link holding it) the game's only
// level, asks the judge, and names the highscores after the level. False
// with the reason when the code is refused.
bool shared_level_open(const std::string& code, std::string& error);

// The start screen's lines, at most 39 characters each, upper case.
std::vector<std::string> shared_level_lines();
