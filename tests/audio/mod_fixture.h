// A tiny ProTracker module built byte by byte, so the music tests do not
// depend on the game's own songs: one looped square-wave sample, one note,
// speed 1 (one tick of 441 frames per row at 22050 Hz) and a pattern break
// after `rows` rows, which ends the song.
#pragma once
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> make_test_mod(int rows)
{
    constexpr int HEADER = 1084;
    constexpr int PATTERN = 64 * 4 * 4;
    constexpr int SAMPLE_BYTES = 32;
    std::vector<uint8_t> mod(HEADER + PATTERN + SAMPLE_BYTES, 0);
    const char title[] = "vorp test";
    for (int i = 0; title[i]; i++)
        mod[i] = (uint8_t)title[i];
    uint8_t* sample = &mod[20];                 // sample 1 header
    sample[22] = 0;
    sample[23] = SAMPLE_BYTES / 2;              // length in words, big-endian
    sample[25] = 48;                            // volume
    sample[29] = SAMPLE_BYTES / 2;              // loop start 0, loop the whole sample
    for (int s = 1; s < 31; s++)
        mod[20 + s * 30 + 29] = 1;              // unused samples: loop length 1 word
    mod[950] = 1;                               // song length
    mod[951] = 127;
    mod[1080] = 'M', mod[1081] = '.', mod[1082] = 'K', mod[1083] = '.';
    auto cell = [&](int row, int channel) { return &mod[HEADER + (row * 4 + channel) * 4]; };
    const int period = 214;                     // C-3
    uint8_t* note = cell(0, 0);
    note[0] = (uint8_t)((1 & 0xF0) | (period >> 8));
    note[1] = (uint8_t)(period & 0xFF);
    note[2] = (uint8_t)((1 & 0x0F) << 4);
    uint8_t* speed = cell(0, 1);
    speed[2] = 0x0F;
    speed[3] = 1;
    if (rows < 64) {
        uint8_t* brk = cell(rows - 1, 1);
        brk[2] = 0x0D;
        brk[3] = 0;
    }
    for (int i = 0; i < SAMPLE_BYTES; i++)
        mod[HEADER + PATTERN + i] = (uint8_t)(i < SAMPLE_BYTES / 2 ? 0x40 : 0xC0);
    return mod;
}
