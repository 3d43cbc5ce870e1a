// Sound effects on eight rotating mixer channels, and the music player that
// feeds tracker modules through the mixer's music hook.
#pragma once
#include "audio/sfx_ids.h"

struct Mix_Chunk;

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

// Every effect played is also reported here (the simulation tool's trace).
extern void (*sound_observer)(int effect);

void audio_startup();
void audio_shutdown();
int sound_play(int effect);
Mix_Chunk* sound_load(const char* path);

void music_apply_player_settings();
void music_load_track(int track);
void music_start(int track, int repeat);
void music_stop();
void music_resume();
void music_set_volume(int volume);
int music_is_playing();
