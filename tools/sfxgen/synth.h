// A small effect synthesiser: an effect is a sum of voices, each an
// oscillator or noise with a pitch slide, vibrato, an attack/decay envelope
// and a state-variable filter whose cutoff can slide too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int SYNTH_RATE = 22050;
constexpr double SYNTH_PEAK_LIMIT = 0.9;

enum Wave { WAVE_SINE, WAVE_SQUARE, WAVE_SAW, WAVE_TRIANGLE, WAVE_NOISE };

struct Voice {
    Wave wave = WAVE_SINE;
    double at = 0;             // start, seconds
    double len = 0.1;          // duration, seconds
    double freq = 440;         // Hz at the start
    double to = 0;             // Hz at the end (0: no slide); slides are exponential
    double duty = 0.5;         // square pulse width
    double amp = 1;
    double attack = 0.002;     // linear rise, seconds
    double decay = 0;          // exponential fall time constant, seconds (0: held)
    double release = 0.01;     // linear fall at the end, seconds
    double vib_rate = 0;       // Hz
    double vib_depth = 0;      // semitones
    double lowpass = 0;        // Hz at the start (0: open)
    double lowpass_to = 0;     // Hz at the end (0: fixed)
    double highpass = 0;       // Hz (0: none)
    double resonance = 0;      // 0..0.9
    uint32_t seed = 1;         // noise generator
    double noise_hold = 0;     // Hz of sample-and-hold for coarser noise (0: white)
};

struct Effect {
    std::string name;
    // Loudness as heard: the output is scaled so that its loudest 50 ms
    // reach this RMS (of full scale); peaks are kept under SYNTH_PEAK_LIMIT.
    double level = 0.2;
    std::vector<Voice> voices;
};

// Mono samples in -1..1, with short fades at both ends so nothing clicks.
std::vector<double> synth_render(const Effect& effect);
// 16-bit mono PCM WAV at SYNTH_RATE.
bool write_wav(const std::string& path, const std::vector<double>& samples);
