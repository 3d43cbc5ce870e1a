// Tiny text levels and a frame stepper for the tile-rule tests: one frame
// is the movement step of the level loop followed by the tile pass.
#pragma once
#include "audio/sfx_ids.h"
#include "core/game_state.h"
#include "game/field.h"
#include "game/level.h"
#include "game/level_text.h"
#include "game/play_step.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rules_fixture {

inline std::vector<int> sounds;

inline void record_sound(int effect) { sounds.push_back(effect); }

inline void load(const std::string& text)
{
    LevelText level;
    std::string error;
    ASSERT_TRUE(level_from_text(text, level, error)) << error;
    clear_field();
    load_level_bytes(level.vrl.data(), (int)level.vrl.size());
    place_hero();
    hero.step_frame = 0;
    hero.idle_frames = 0;
    reset_animations();
    sounds.clear();
    field_sound = record_sound;
}

inline void put_hero(int col, int row)
{
    hero.hero_col = col;
    hero.hero_row = row;
    hero.hero_x = cell_screen_x(col);
    hero.hero_y = cell_screen_y(row);
    hero.moving = DIR_NONE;
    hero.step_frame = 0;
    hero.idle_frames = 0;
}

// One frame of play with `direction` requested (DIR_NONE for none).
inline void frame(int direction = DIR_NONE)
{
    play_one_frame(direction, summary.time_left);
}

inline void frames(int n, int direction = DIR_NONE)
{
    for (int i = 0; i < n; i++)
        frame(direction);
}

// Starts a move and lets it (and any pushes) run until the hero rests.
inline void walk(int direction)
{
    frame(direction);
    for (int guard = 0; hero.moving != DIR_NONE && guard < 100; guard++)
        frame();
}

inline int count_sound(int effect)
{
    int n = 0;
    for (int s : sounds)
        n += s == effect;
    return n;
}

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game_state_reset();
        sounds.clear();
    }
    void TearDown() override { field_sound = nullptr; }
};

} // namespace rules_fixture
