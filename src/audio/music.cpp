// Stand-in music player: silent until the audio code lands.
#include "audio/audio.h"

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

void music_apply_player_settings() {}
void music_load_track(int) {}
void music_start(int, int) {}
void music_stop() {}
void music_resume() {}
void music_set_volume(int) {}
int music_is_playing() { return 0; }
