// A display for tests and tools: the dummy video driver, a windowed mode,
// whatever pictures exist, a virtual clock and scripted input (platform.h).
#pragma once

// Starts (or restarts) the headless display with the given filter index.
// Sets SDL_VIDEODRIVER and SDL_AUDIODRIVER to "dummy" unless already set,
// (re)opens the archives, starts the video subsystem, makes `screen`,
// loads every picture that exists (missing ones stay null), makes
// `work_surface`, sets `pic_tiles` to tiles-1 and enables headless mode.
// Audio is not started. False when the library or the mode fails.
bool headless_display_start(int filter = 0);
// Frees the pictures and surfaces, leaves headless mode and stops the
// video subsystem. Safe to call when not started.
void headless_display_stop();
