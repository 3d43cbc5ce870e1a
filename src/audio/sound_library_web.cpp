// A page's sound goes through the browser, which prints nothing of its own.
#include "audio/sound_library.h"

void quiet_sound_library_errors() {}
