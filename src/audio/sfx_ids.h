// Sound effect numbers, shared by the rules (which only name them) and the
// audio code (which plays them).
#pragma once

enum SoundEffect {
    SFX_ALARM = 0,
    SFX_BEEP1 = 1,
    SFX_BEEP3 = 2,
    SFX_BEEP4 = 3,
    SFX_EXPLODE = 4,
    SFX_EXPLODE2 = 5,
    SFX_LEVEL_OVER_DIE = 6,
    SFX_LEVEL_OVER_WIN = 7,
    SFX_PAUSE = 8,
    SFX_SELECT = 9,
    SFX_WALK = 10,
    SFX_COUNT = 11,
};

// "SFX_WALK" and so on, for traces and tools.
inline const char* sfx_name(int effect)
{
    static const char* const names[SFX_COUNT] = {
        "SFX_ALARM",     "SFX_BEEP1",          "SFX_BEEP3",          "SFX_BEEP4",
        "SFX_EXPLODE",   "SFX_EXPLODE2",       "SFX_LEVEL_OVER_DIE", "SFX_LEVEL_OVER_WIN",
        "SFX_PAUSE",     "SFX_SELECT",         "SFX_WALK",
    };
    return effect >= 0 && effect < SFX_COUNT ? names[effect] : "SFX_UNKNOWN";
}
