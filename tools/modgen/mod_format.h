// A four-channel ProTracker module ("M.K.", 31 samples) in memory and its
// byte form.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int MOD_CHANNELS = 4;
constexpr int MOD_ROWS = 64;
constexpr int MOD_SAMPLES = 31;
constexpr int MOD_MAX_ORDERS = 128;
constexpr int MOD_MAX_PATTERNS = 64;
constexpr int MOD_NOTES = 36;  // C-1 .. B-3
constexpr int MOD_NOTE_C2 = 12;
constexpr int MOD_MAX_SAMPLE_BYTES = 65535 * 2;
// Playback rate of a sample at C-2 with finetune 0 (PAL clock / (2 * 428)).
constexpr double MOD_C2_RATE = 8287.137;

struct ModSample {
    std::string name;
    std::vector<int8_t> data;  // even length
    int finetune = 0;          // -8..7
    int volume = 64;           // 0..64
    int loop_start = 0;        // bytes, even
    int loop_length = 0;       // bytes, even; 0 = no loop
};

struct ModCell {
    int note = -1;    // 0..35 (C-1 .. B-3), -1 for none
    int sample = 0;   // 1..31, 0 for none
    int effect = 0;   // 0..15
    int param = 0;    // 0..255
};

struct ModPattern {
    ModCell cells[MOD_ROWS][MOD_CHANNELS];
};

struct ModSong {
    std::string title;
    std::vector<ModSample> samples;  // at most 31; sample n is samples[n - 1]
    std::vector<ModPattern> patterns;
    std::vector<int> orders;
};

// ProTracker period of a note index 0..35 at finetune 0.
int mod_period(int note);

// The module file; empty with `error` set when the song cannot be stored.
std::vector<uint8_t> mod_write(const ModSong& song, std::string& error);
