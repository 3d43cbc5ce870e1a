// Sound effects on eight rotating mixer channels, and the music player that
// feeds tracker modules through the mixer's music hook.
#pragma once
#include "audio/sfx_ids.h"

struct Mix_Chunk;
typedef struct _ModPlugFile ModPlugFile;

constexpr int MUSIC_TRACKS = 12;

extern int mus_volume;    // 0..100
extern int sfx_volume;    // 0..100
// Module-player settings kept in the settings file.
extern int mpFlags;
extern int mpResamplingMode;
extern int mpReverbDepth;
extern int mpReverbDelay;
extern int mpBassAmount;
extern int mpBassRange;
extern int mpSurroundDepth;
extern int mpSurroundDelay;

extern const char* const music_tracks[MUSIC_TRACKS];
extern unsigned char* music_data[MUSIC_TRACKS];
extern int music_data_size[MUSIC_TRACKS];

// 1 while the mixer device is open. When it could not be opened the game runs
// on silently and every call below is a harmless no-op.
extern int audio_device_open;

// The module hooked into the mixer, or none: music plays exactly while this
// is present. The mixer thread clears it at the end of the last repetition,
// so the main thread reads it only under SDL_LockAudio.
extern ModPlugFile* music_module;
// -1 forever, n >= 1 n times in all, 0 once.
extern int music_repeat;

// Every effect played is also reported here (the simulation tool's trace).
extern void (*sound_observer)(int effect);

void audio_startup();
void audio_shutdown();
// The same at the end of the process: the music and effects stop and are
// freed and the device falls silent at once (its pause waits for a
// callback under way, so the mixer never touches them again), but it stays
// open for the process end to close. Closing it here would wait for the
// audio thread to come round, which it does once per buffer (93 ms). The
// thread keeps running: the process must end with _exit, not exit(), whose
// handlers unload the library under it (the game's main does so;
// display_shutdown_rest closes the device for a program that goes on).
// Nothing may play afterwards; a later audio_startup closes it properly.
void audio_shutdown_at_exit();
int sound_play(int effect);
// The effects' volume, 0..100, at once on every channel.
void sound_set_volume(int volume);
Mix_Chunk* sound_load(const char* path);

void music_apply_player_settings();
void music_load_track(int track);
void music_start(int track, int repeat);
void music_stop();
void music_resume();
void music_set_volume(int volume);
int music_is_playing();
// The mixer's music callback (runs on the audio thread with the lock held).
void music_hook(void* module, unsigned char* stream, int len);
// (volume * 256) / 100, kept inside the module player's 0..256 range.
int music_master_volume(int volume);
