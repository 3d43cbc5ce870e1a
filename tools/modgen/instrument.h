// Instrument definitions (text) and the synthesiser that turns one into a
// module sample.
//
// A definition is a block of `key values` lines after `instrument NAME`:
//   tone SHAPE N       sine | saw | square | triangle | pulse:W | partials,
//                      with N harmonics at most
//   partials A1 A2 ..  explicit harmonic amplitudes (with `tone partials`)
//   cycle N            samples per cycle of the root at the module's C-2
//   voices R ...       frequency ratios mixed together (1, 1/2, 5/4, 3/2 ...)
//   detune N           adds a copy of every voice one cycle apart over N root
//                      cycles (a slow, seamless chorus)
//   bright A B T       low-pass corner in harmonics: A at the onset settling
//                      to B with time constant T seconds
//   attack T           linear rise, seconds
//   decay T S          exponential fall with time constant T to level S
//   length T           seconds before the loop (looping) or in all
//   loop               the settled wave repeats while the note is held
//   volume V           module sample volume 0..64
// Drums instead name `drum kick|snare|hat`, the note they play at (`play N`,
// semitones above C-2, which sets their synthesis rate), `key C` (the
// letter that strikes them in a song), and pitch/noise/decay parameters:
//   pitch F0 F1 T      tone sweeping from F0 to F1 Hz, time constant T
//   noise LEVEL T      noise burst level and decay time constant
//   decay T            tone decay time constant
#pragma once
#include "mod_format.h"

#include <map>
#include <string>
#include <vector>

struct Instrument {
    std::string name;
    std::string drum;                 // "" for tonal instruments
    std::string shape = "sine";
    int harmonics = 1;
    std::vector<double> partials;
    int cycle = 32;
    std::vector<int> ratio_num{1}, ratio_den{1};
    int detune = 0;
    double bright_start = 64, bright_end = 64, bright_time = 0.05;
    double attack = 0.002, decay = 0.2, sustain = 1.0;
    double length = 0.25;
    bool loop = false;
    int volume = 64;
    int play = 0;                     // drums: module note above C-2
    char key = 0;                     // drums: striking letter
    double pitch_start = 100, pitch_end = 50, pitch_time = 0.03;
    double noise = 0, noise_time = 0.05;
};

// The line without its comment: '#' at the start or after a blank (a '#'
// inside a word is a sharp, as in f#4).
std::string strip_comment(const std::string& line);

// Parses the instrument definitions; false with a "line N: ..." message.
bool parse_instruments(const std::string& text, std::map<std::string, Instrument>& out,
                       std::string& error);

ModSample synthesise_instrument(const Instrument& inst);

// MIDI-style note number (c4 = 60) that a tonal instrument sounds at the
// module's C-2, and the finetune that brings it in tune.
int instrument_base_note(const Instrument& inst, int* finetune);
