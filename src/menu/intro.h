// The studio logo sequence at start-up, and the sine tables it shares with
// the title scroller.
#pragma once
#include <array>
#include <cstdint>

constexpr int SINE_STEPS = 512;   // one full turn
// 1024 * sin(2 pi i / 512) and 1024 * cos(...), truncated toward zero.
extern const std::array<int32_t, SINE_STEPS> sine_table;
extern const std::array<int32_t, SINE_STEPS> cosine_table;

// Runs until the intro tune has played once or START/SELECT is pressed
// after the lettering has arrived; a window close ends it at once.
void intro_run();
