// The music player: tracker modules from the sound archive, rendered by the
// module player straight into the mixer's buffer through the music hook.
//
// Two threads meet here. The mixer thread runs music_hook with the audio
// lock held and unloads the module itself at the end of its last repetition;
// every main-thread look at music_module therefore happens under the same
// lock, so a module is unloaded exactly once and never touched afterwards.
#include "audio/audio.h"

#include "audio/audio_checks.h"
#include "data/archive.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <libmodplug/modplug.h>

#include <cstdio>
#include <cstdlib>

int mpFlags = 3;
int mpResamplingMode = 1;
int mpReverbDepth = 0;
int mpReverbDelay = 0;
int mpBassAmount = 0;
int mpBassRange = 0;
int mpSurroundDepth = 0;
int mpSurroundDelay = 0;

const char* const music_tracks[MUSIC_TRACKS] = {
    "sfx/intro.mod", "sfx/menu.mod",  "sfx/vorp-clsx1.mod", "sfx/vorp-clsx2.mod",
    "sfx/game1.mod", "sfx/game2.mod", "sfx/game3.mod",      "sfx/game4.mod",
    "sfx/game5.mod", "sfx/game6.mod", "sfx/game7.mod",      "sfx/game8.mod",
};
unsigned char* music_data[MUSIC_TRACKS];
int music_data_size[MUSIC_TRACKS];

ModPlugFile* music_module = nullptr;
int music_repeat = 0;
static ModPlug_Settings music_player_settings;

constexpr int MASTER_VOLUME_MAX = 256;

// Caller holds the audio lock (or is the hook, which runs under it).
static void unhook_and_unload()
{
    if (!music_module)
        return;
    Mix_HookMusic(nullptr, nullptr);
    ModPlug_Unload(music_module);
    music_module = nullptr;
}

// The rate and channel count the mixer really runs at. It asks for 22050 Hz
// stereo but accepts what the device offers (a device that only runs at
// 48000 Hz is common), and the module is rendered straight into the mixer's
// buffer, so it must follow the device or play at the wrong speed.
static void device_rate_and_channels(int& frequency, int& channels)
{
    frequency = 22050;
    channels = 2;
    int device_frequency = 0, device_channels = 0;
    Uint16 device_format = 0;
    if (!audio_device_open || !Mix_QuerySpec(&device_frequency, &device_format, &device_channels))
        return;
    if (device_frequency > 0)
        frequency = device_frequency;
    if (device_channels == 1 || device_channels == 2)
        channels = device_channels;
}

void music_apply_player_settings()
{
    ModPlug_GetSettings(&music_player_settings);
    music_player_settings.mFlags = mpFlags;
    // The rendered samples go into the mixer's buffer unconverted, so the
    // format must be the device's: normally 22050 Hz, 16-bit, stereo.
    device_rate_and_channels(music_player_settings.mFrequency, music_player_settings.mChannels);
    music_player_settings.mBits = 16;
    music_player_settings.mResamplingMode = mpResamplingMode;
    music_player_settings.mStereoSeparation = 128;
    music_player_settings.mMaxMixChannels = 32;
    music_player_settings.mReverbDepth = mpReverbDepth;
    music_player_settings.mReverbDelay = mpReverbDelay;
    music_player_settings.mBassAmount = mpBassAmount;
    music_player_settings.mBassRange = mpBassRange;
    music_player_settings.mSurroundDepth = mpSurroundDepth;
    music_player_settings.mSurroundDelay = mpSurroundDelay;
    ModPlug_SetSettings(&music_player_settings);
}

void music_load_track(int track)
{
    if (track < 0 || track >= MUSIC_TRACKS || music_data[track])
        return;
    int size = 0;
    const char* entry = asset_entry_name(music_tracks[track]);
    music_data[track] = archive_read_prefix(ARCHIVE_SFX, entry, AUDIO_MAX_ENTRY, &size);
    music_data_size[track] = music_data[track] ? size : 0;
    // The slot stays empty, so the next start of this track tries again.
    // The archive sets no library error, so the one printed is ours, not a
    // stale one from an unrelated call.
    if (!music_data[track]) {
        SDL_SetError("%s music %s in %s/sfx.zda", archive_has_entry(ARCHIVE_SFX, entry) ? "broken" : "missing",
                     entry, archive_directory());
        printf("Failed with %s\n", SDL_GetError());
    }
}

int music_master_volume(int volume)
{
    int master = volume * MASTER_VOLUME_MAX / 100;
    if (master < 0)
        return 0;
    return master > MASTER_VOLUME_MAX ? MASTER_VOLUME_MAX : master;
}

void music_start(int track, int repeat)
{
    if (!audio_device_open || track < 0 || track >= MUSIC_TRACKS)
        return;
    music_load_track(track);
    SDL_LockAudio();
    unhook_and_unload();
    SDL_UnlockAudio();
    // No hook is registered from here on, so the mixer thread cannot see
    // the repeat counter or the player settings change.
    music_repeat = repeat;
    music_apply_player_settings();
    if (!music_data[track] || !module_entry_fits(music_data[track], (size_t)music_data_size[track]))
        return;
    ModPlugFile* module = ModPlug_Load(music_data[track], music_data_size[track]);
    if (!module)
        return;
    ModPlug_SetMasterVolume(module, (unsigned)music_master_volume(mus_volume));
    ModPlug_Seek(module, 0);
    SDL_LockAudio();
    music_module = module;
    Mix_HookMusic(music_hook, module);
    SDL_UnlockAudio();
}

void music_stop()
{
    if (!audio_device_open)
        return;
    SDL_LockAudio();
    unhook_and_unload();
    SDL_UnlockAudio();
}

void music_resume()
{
    if (!audio_device_open)
        return;
    SDL_LockAudio();
    if (music_module)
        Mix_HookMusic(music_hook, music_module);
    SDL_UnlockAudio();
}

void music_set_volume(int volume)
{
    if (!audio_device_open)
        return;
    // Under the lock: the hook may unload the module at the end of its last
    // repetition, and the volume must not be written into a freed player.
    SDL_LockAudio();
    if (music_module)
        ModPlug_SetMasterVolume(music_module, (unsigned)music_master_volume(volume));
    SDL_UnlockAudio();
}

int music_is_playing()
{
    if (!audio_device_open)
        return 0;
    SDL_LockAudio();
    int playing = music_module ? 1 : 0;
    SDL_UnlockAudio();
    return playing;
}

void music_hook(void* module, unsigned char* stream, int len)
{
    int rendered = ModPlug_Read((ModPlugFile*)module, stream, len);
    if (rendered >= len)
        return;
    if (music_repeat > 0)
        music_repeat--;
    if (music_repeat != 0) {
        // Go on from the start within this very buffer: leaving its rest
        // silent would put a gap of up to 93 ms into every loop.
        ModPlug_Seek((ModPlugFile*)module, 0);
        if (rendered < 0)
            rendered = 0;
        ModPlug_Read((ModPlugFile*)module, stream + rendered, len - rendered);
    } else {
        // The last pass ended inside this buffer; its rest stays silent.
        unhook_and_unload();
    }
}
