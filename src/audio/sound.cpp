// Stand-in effects: nothing is played until the audio code lands.
#include "audio/audio.h"

int mus_volume = 100;
int sfx_volume = 80;
void (*sound_observer)(int effect) = nullptr;

void audio_startup() {}
void audio_shutdown() {}

int sound_play(int effect)
{
    if (sound_observer)
        sound_observer(effect);
    return -1;
}

Mix_Chunk* sound_load(const char*) { return nullptr; }
