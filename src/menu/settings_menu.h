// Volumes, display mode and filter, key and joystick bindings.
#pragma once

void settings_menu();
void controls_menu();
// Default volumes, keys, display mode and highscores, applied at once.
void reset_to_default();
