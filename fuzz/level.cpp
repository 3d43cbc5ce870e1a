// Level entry bytes, then up to a few thousand frames of the rules driven by
// the rest of the input, with the grid checked after every frame.
//
// The frames stop where the game would stop playing them: once the level
// ends (the hero at rest on a hole, the last tile gone, no time). Running
// on past that drove the rules from states no game reaches, and cost most
// of the time: a random walk falls within a few hundred frames.
#include "core/game_state.h"
#include "fuzz_check.h"
#include "game/field.h"
#include "game/level.h"
#include "game/play_step.h"

#include <cstring>

namespace {

void check_grid()
{
    // Cells outside the field are holes the hero may step onto from the
    // border (a level without a start leaves it at 0, 0), and falls there:
    // one step out, never more.
    FUZZ_REQUIRE(hero.hero_col >= -1 && hero.hero_col <= FIELD_COLS, "hero column off the grid");
    FUZZ_REQUIRE(hero.hero_row >= -1 && hero.hero_row <= FIELD_ROWS, "hero row off the grid");
    FUZZ_REQUIRE(hero.idle_frames >= 0 && hero.idle_frames <= IDLE_BREAK_FRAMES, "idle count out of range");
    for (const CrumbleSlot& s : field_anims.crumble)
        if (s.counter != 0) {
            FUZZ_REQUIRE(s.counter > 0 && s.counter <= 16, "crumble counter out of range");
            FUZZ_REQUIRE(s.x_cell >= -1 && s.x_cell < FIELD_COLS && s.y_cell >= -1 && s.y_cell < FIELD_ROWS,
                         "crumble slot off the grid");
        }
    for (int32_t c : field_anims.crack)
        if (c != -1) {
            int col = c >> 16, row = (c >> 8) & 255;
            FUZZ_REQUIRE(col >= 0 && col < FIELD_COLS && row >= 0 && row < FIELD_ROWS, "crack off the grid");
        }
    FUZZ_REQUIRE(game.score >= 0 && game.score <= SCORE_CAP + 1000, "score out of range");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t level_bytes = size < (size_t)LEVEL_FILE_SIZE ? size : (size_t)LEVEL_FILE_SIZE;
    game_state_reset();
    field_sound = nullptr;
    clear_field();
    load_level_bytes(data, (int)level_bytes);
    place_hero();
    hero.step_frame = 0;
    hero.idle_frames = 0;
    reset_animations();
    check_grid();
    // Two bits of input per frame choose a direction or none; without
    // input bytes the hero stands still.
    const uint8_t* moves = data + level_bytes;
    size_t move_count = (size - level_bytes) * 4;
    for (int f = 0; f < 3000; f++) {
        int direction = DIR_NONE;
        if (move_count) {
            size_t i = (size_t)f % move_count;
            direction = 1 + ((moves[i / 4] >> (2 * (i % 4))) & 3);
        }
        FrameEnd end = play_one_frame(direction, summary.time_left);
        check_grid();
        if (end != GOES_ON)
            break;
    }
    return 0;
}
