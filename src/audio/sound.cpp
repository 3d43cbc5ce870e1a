// Audio start-up and the sound effects: eleven WAV chunks decoded once and
// played on eight mixer channels taken in a fixed rotation.
#include "audio/audio.h"

#include "audio/audio_checks.h"
#include "audio/sound_library.h"
#include "data/archive.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>

int mus_volume = 100;
int sfx_volume = 80;
int audio_device_open = 0;
void (*sound_observer)(int effect) = nullptr;

static const char* const sfx_names[SFX_COUNT] = {
    "sfx/alarm.wav",          "sfx/beep1.wav",          "sfx/beep3.wav", "sfx/beep4.wav",
    "sfx/explode.wav",        "sfx/explode2.wav",       "sfx/level_over_die.wav",
    "sfx/level_over_win.wav", "sfx/pause.wav",          "sfx/select.wav", "sfx/walk.wav",
};
static Mix_Chunk* sfx_chunks[SFX_COUNT];
// The channel of the most recent effect; the first effect of a run takes 1.
static int sfx_channel = 0;

constexpr int AUDIO_RATE = 22050;
constexpr int AUDIO_CHANNELS = 2;
constexpr int AUDIO_CHUNK_FRAMES = 2048;
constexpr int EFFECT_CHANNELS = 8;

// The music and the effects, stopped and freed; the device stays as it is.
static void release_sounds()
{
    music_stop();
    for (int track = 0; track < MUSIC_TRACKS; track++) {
        free(music_data[track]);
        music_data[track] = nullptr;
        music_data_size[track] = 0;
    }
    for (int effect = 0; effect < SFX_COUNT; effect++) {
        if (sfx_chunks[effect])
            Mix_FreeChunk(sfx_chunks[effect]);
        sfx_chunks[effect] = nullptr;
    }
}

void audio_startup()
{
    // A second start-up (the display restarting) must not stack a second
    // device open and a second set of effects on the first.
    audio_shutdown();
    quiet_sound_library_errors();
    if (Mix_OpenAudio(AUDIO_RATE, AUDIO_S16SYS, AUDIO_CHANNELS, AUDIO_CHUNK_FRAMES) < 0) {
        fprintf(stderr, "vorp: no sound device found (%s); the game plays silently.\n", SDL_GetError());
        // Without a sound device the game stays playable: the display keeps
        // running and every audio call becomes a no-op.
        audio_device_open = 0;
        return;
    }
    audio_device_open = 1;
    sfx_channel = 0;
    Mix_AllocateChannels(EFFECT_CHANNELS);
    Mix_VolumeMusic(mus_volume);
    Mix_Volume(-1, sfx_volume);
    music_apply_player_settings();
    for (int effect = 0; effect < SFX_COUNT; effect++)
        sfx_chunks[effect] = sound_load(sfx_names[effect]);
    for (int track = 0; track < MUSIC_TRACKS; track++) {
        free(music_data[track]);
        music_data[track] = nullptr;
        music_data_size[track] = 0;
    }
    music_load_track(0);
}

void audio_shutdown_at_exit()
{
    if (!audio_device_open)
        return;
    music_stop();
    Mix_HaltChannel(-1);
    // Once paused the device no longer calls the mixer (the pause waits for
    // a callback under way), so nothing of the game's is touched while the
    // process ends around the audio thread, and the sounds can go.
    SDL_PauseAudio(1);
    release_sounds();
}

Mix_Chunk* sound_load(const char* path)
{
    if (!audio_device_open || !path)
        return nullptr;
    int size = 0;
    uint8_t* bytes = archive_read_prefix(ARCHIVE_SFX, asset_entry_name(path), AUDIO_MAX_ENTRY, &size);
    if (!bytes)
        return nullptr;
    Mix_Chunk* chunk = nullptr;
    SDL_RWops* stream = wav_entry_fits(bytes, (size_t)size) ? SDL_RWFromMem(bytes, size) : nullptr;
    if (stream)
        chunk = Mix_LoadWAV_RW(stream, 1);   // closes the stream; the chunk owns a converted copy
    free(bytes);
    return chunk;
}

void sound_set_volume(int volume)
{
    Mix_Volume(-1, volume);
}

int sound_play(int effect)
{
    if (sound_observer)
        sound_observer(effect);
    sfx_channel = (sfx_channel + 1) & 7;
    if (!audio_device_open || effect < 0 || effect >= SFX_COUNT || !sfx_chunks[effect])
        return -1;
    return Mix_PlayChannelTimed(sfx_channel, sfx_chunks[effect], 0, -1);
}

void audio_shutdown()
{
    if (!audio_device_open)
        return;
    release_sounds();
    Mix_CloseAudio();
    audio_device_open = 0;
}
