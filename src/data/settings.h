// The settings file vorp.cfg: key=value lines in the working directory.
#pragma once

void settings_load_display();   // gfxmode only, before the display starts
void settings_load();           // everything else
void settings_save();
