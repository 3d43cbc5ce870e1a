// Stand-in settings: nothing is read or written until the settings file lands.
#include "data/settings.h"

void settings_load_display() {}
void settings_load() {}
void settings_save() {}
