// The menu opened during play: RESUME, RESTART (needs two lives) or MAIN MENU,
// one entry shown at a time and cycled with LEFT and RIGHT.
#pragma once

enum PauseChoice : int {
    RESUME = 1,
    RESTART = 2,
    MAIN_MENU = 3,
};

// Mouse rows of the menu: top, row height and count.
constexpr int PAUSE_ROWS_TOP = 192;
constexpr int PAUSE_ROW_STEP = 12;
constexpr int PAUSE_ROW_COUNT = 3;

// Runs the menu until a choice or a close request; returns the entry shown.
// (Named apart from the C library's pause(), which <unistd.h> declares.)
int pause_menu();
// The entry LEFT (step -1) or RIGHT (step +1) leads to from `selected`;
// RESTART is passed over while lives <= 1.
int pause_step(int selected, int step, int lives);
