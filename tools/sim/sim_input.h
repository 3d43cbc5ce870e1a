// The scripted input of vorp-sim: {"frames": [{"held": 8},
// {"held": 0, "mouse": [120, 80]}, {"held": 0, "t": 15034}, ...]}.
// Kept apart from the tool so the fuzz target reads it the same way.
#pragma once
#include "platform/input.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int SIM_HELD_MASK = BUTTON_UP | BUTTON_DOWN | BUTTON_LEFT | BUTTON_RIGHT | BUTTON_SELECT |
                              BUTTON_START | BUTTON_PAUSE | BUTTON_SKIP;

struct SimFrame {
    int held = 0;
    bool has_mouse = false;
    int mouse_x = 0, mouse_y = 0;
    bool has_t = false;
    uint32_t t = 0;
};

// Fills `frames` from the text of an input file; on failure says why in
// `error` (with the line and column for malformed JSON).
bool parse_sim_input(const std::string& text, std::vector<SimFrame>& frames, std::string& error);
