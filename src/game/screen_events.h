// Every screen's look at the input: the presses since the last frame, with
// a closed window written into the game record, where every screen loop and
// the main loop see it and unwind.
#pragma once

// poll_events (platform/input.h) with the same arguments; a BUTTON_QUIT among
// the presses sets game.quit_requested.
int poll_screen_events(int* mouse_x = nullptr, int* mouse_y = nullptr, int height = 0, int step = 1,
                       int* row = nullptr);
