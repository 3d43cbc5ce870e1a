// The system sound library under the mixer.
#pragma once

// Without a sound device the system's sound library prints a screenful of
// its own configuration errors before the mixer gives up; the game then
// says once, in its own words, that it plays silently, which is all a
// player needs. This turns the library's own printing off.
void quiet_sound_library_errors();
