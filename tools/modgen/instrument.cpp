/*
 * Reads a line-based text of instrument records and turns each record into an 8-bit tracker
 * sample. parse_instruments starts a record at each "instrument NAME" line and passes every other
 * line to set_field for the current record; it stops at the first error and reports its line
 * number. synthesise_instrument takes the drum path when a drum is named and the tonal path
 * otherwise. The tonal path adds up filtered sine partials under an envelope and sets loop points.
 * Both paths scale their wave through to_bytes, and instrument_base_note gives the tonal loop's
 * note and finetune.
 */
#include "instrument.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <sstream>

static const double TWO_PI = 6.283185307179586;

// Accepts "3" or "3/2": strtol stops at the '/', the denominator is read after it, and the word
// must end there. So "3/2x", "0" and an empty word all fail.
static bool parse_ratio(const std::string& word, int& num, int& den)
{
    char* end = nullptr;
    num = (int)strtol(word.c_str(), &end, 10);
    den = 1;
    if (*end == '/')
        den = (int)strtol(end + 1, &end, 10);
    return *end == 0 && num > 0 && den > 0;
}

static bool set_field(Instrument& in, const std::string& key, std::istringstream& args,
                      std::string& why)
{
    // The fold reads every value in order; one failed read leaves the stream failed, so the result
    // is true only when all of them arrived.
    auto need = [&](auto&... values) {
        (args >> ... >> values);
        if (!args)
            why = "'" + key + "' needs more values";
        return (bool)args;
    };
    if (key == "tone") {
        if (!need(in.shape, in.harmonics))
            return false;
        static const char* shapes[] = {"sine", "saw", "square", "triangle", "partials"};
        // Any "pulse:" shape passes on its prefix alone; shape_amplitude later reads the width
        // after those six characters with atof.
        bool known = in.shape.rfind("pulse:", 0) == 0;
        for (const char* s : shapes)
            known = known || in.shape == s;
        if (!known || in.harmonics < 1) {
            why = "unknown tone shape '" + in.shape + "'";
            return false;
        }
        return true;
    }
    // Appends, so several partials lines extend one list; reading stops quietly at the first word
    // that is not a number.
    if (key == "partials") {
        double a;
        while (args >> a)
            in.partials.push_back(a);
        return true;
    }
    // A voices line replaces any earlier list rather than adding to it.
    if (key == "voices") {
        in.ratio_num.clear();
        in.ratio_den.clear();
        std::string word;
        while (args >> word) {
            int n, d;
            if (!parse_ratio(word, n, d)) {
                why = "bad voice ratio '" + word + "'";
                return false;
            }
            in.ratio_num.push_back(n);
            in.ratio_den.push_back(d);
        }
        return !in.ratio_num.empty();
    }
    if (key == "cycle") {
        if (!need(in.cycle))
            return false;
        if (in.cycle < 4 || in.cycle % 2) {
            why = "cycle must be even and at least 4";
            return false;
        }
        return true;
    }
    if (key == "loop") {
        in.loop = true;
        return true;
    }
    if (key == "key") {
        std::string k;
        if (!need(k))
            return false;
        // Only the first character of the word is kept.
        in.key = k[0];
        return true;
    }
    if (key == "detune") return need(in.detune);
    if (key == "bright") return need(in.bright_start, in.bright_end, in.bright_time);
    if (key == "attack") return need(in.attack);
    if (key == "decay") {
        // Drums give only the time; tonal instruments also the level.
        if (!need(in.decay))
            return false;
        // The sustain level is optional and defaults to 0.
        if (!(args >> in.sustain))
            in.sustain = 0;
        return true;
    }
    if (key == "length") return need(in.length);
    if (key == "volume") return need(in.volume);
    if (key == "drum") return need(in.drum);
    if (key == "play") return need(in.play);
    if (key == "pitch") return need(in.pitch_start, in.pitch_end, in.pitch_time);
    if (key == "noise") return need(in.noise, in.noise_time);
    why = "unknown key '" + key + "'";
    return false;
}

std::string strip_comment(const std::string& line)
{
    // '#' opens a comment only at the start of a line or after whitespace, so "a#b" keeps its '#'.
    for (size_t i = 0; i < line.size(); i++)
        if (line[i] == '#' && (i == 0 || isspace((unsigned char)line[i - 1])))
            return line.substr(0, i);
    return line;
}

bool parse_instruments(const std::string& text, std::map<std::string, Instrument>& out,
                       std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    Instrument* current = nullptr;
    // Blank and comment lines are counted too, so error numbers match the lines of the text.
    for (int number = 1; std::getline(lines, line); number++) {
        line = strip_comment(line);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key))
            continue;
        std::string why;
        if (key == "instrument") {
            std::string name;
            if (!(words >> name))
                why = "instrument needs a name";
            else if (out.count(name))
                why = "instrument '" + name + "' defined twice";
            else {
                // std::map does not move its nodes on insertion, so this pointer stays valid while
                // later instruments are added.
                current = &out[name];
                current->name = name;
            }
        } else if (!current) {
            why = "'" + key + "' outside an instrument";
        } else {
            set_field(*current, key, words, why);
        }
        if (!why.empty()) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    // Drum names are checked once the whole text is read, since a drum line may sit anywhere in
    // its record.
    for (auto& [name, in] : out)
        if (!in.drum.empty() && in.drum != "kick" && in.drum != "snare" && in.drum != "hat") {
            error = "instrument '" + name + "': unknown drum '" + in.drum + "'";
            return false;
        }
    return true;
}

// Amplitude of harmonic h (1-based) of a waveform shape.
static double shape_amplitude(const Instrument& in, int h)
{
    // Examples: saw h=3 gives 1/3; square h=2 gives 0; triangle h=3 gives -1/9; pulse width 0.5,
    // h=2 gives sin(pi)/2, about 0.
    if (h > in.harmonics)
        return 0;
    if (in.shape == "sine")
        return h == 1;
    if (in.shape == "saw")
        return 1.0 / h;
    if (in.shape == "square")
        return h % 2 ? 1.0 / h : 0;
    if (in.shape == "triangle")
        return h % 2 ? (h % 4 == 1 ? 1.0 : -1.0) / (h * h) : 0;
    if (in.shape == "partials")
        return (size_t)h <= in.partials.size() ? in.partials[h - 1] : 0;
    double width = atof(in.shape.c_str() + 6);
    return sin(M_PI * h * width) / h;
}

// Goes from 1 at t = 0 to exactly 0 at t = end, falling with constant tau.
static double settle(double t, double end, double tau)
{
    // Rescales the exponential so it reaches 0 at end. With tau=1 and end=2, far is about 0.135,
    // and t=1 gives (0.368-0.135)/0.865, about 0.27.
    if (t >= end || tau <= 0)
        return 0;
    double far = exp(-end / tau);
    return (exp(-t / tau) - far) / (1 - far);
}

static std::vector<int8_t> to_bytes(const std::vector<double>& wave)
{
    // The floor on peak avoids dividing by zero on a silent wave; the loudest point maps to ±126.
    double peak = 1e-9;
    for (double v : wave)
        peak = std::max(peak, fabs(v));
    std::vector<int8_t> bytes(wave.size());
    for (size_t i = 0; i < wave.size(); i++)
        bytes[i] = (int8_t)lrint(wave[i] / peak * 126.0);
    return bytes;
}

static ModSample synthesise_tone(const Instrument& in)
{
    // The loop must hold a whole number of cycles of every voice (and of
    // every detuned copy), so the looped wave joins itself without a seam.
    int root_cycles = 1;
    // Each voice ratio num/den must give a whole cycle count, so the root makes the lcm of the
    // denominators. Example: voices 1 and 3/2 give root 2; with cycle 32 the loop is 64 samples,
    // and the 3/2 voice makes 3 cycles in it.
    for (int d : in.ratio_den)
        root_cycles = std::lcm(root_cycles, d);
    if (in.detune > 0)
        root_cycles *= in.detune;
    int loop_length = in.cycle * root_cycles;
    // The head length is rounded down to an even sample count; a sample without a loop has at
    // least 2 samples.
    int rate_head = (int)lrint(in.length * MOD_C2_RATE) & ~1;
    int total = in.loop ? rate_head + loop_length : std::max(rate_head, 2);
    double seconds_per_sample = 1.0 / MOD_C2_RATE;

    struct Partial {
        double cycles_per_sample, amplitude, phase;
        int harmonic;
    };
    std::vector<Partial> partials;
    for (size_t v = 0; v < in.ratio_num.size(); v++) {
        int voice_cycles = root_cycles * in.ratio_num[v] / in.ratio_den[v];
        for (int copy = 0; copy < (in.detune > 0 ? 2 : 1); copy++) {
            // The detuned copy makes one extra cycle per loop. Example: detune 3 with root 1 gives
            // 3 cycles against 4.
            int cycles = voice_cycles + copy;
            for (int h = 1; h <= in.harmonics; h++) {
                double f = (double)h * cycles / loop_length;
                double a = shape_amplitude(in, h);
                // Partials at 0.45 cycles per sample or above are dropped, since they would alias
                // past the half-rate limit.
                if (f >= 0.45 || a == 0)
                    continue;
                // Spread the copies' phases so they do not start cancelled.
                double phase = copy ? 0.7 * h + 0.3 * v : 0.11 * v * h;
                partials.push_back({f, a, phase, h});
            }
        }
    }

    std::vector<double> wave(total, 0.0);
    // For a looped sound, head is where the loop begins. From there settle returns 0, so the
    // envelope holds at sustain and the corner holds at bright_end. That keeps every pass of the
    // loop identical.
    double head = in.loop ? rate_head * seconds_per_sample : total * seconds_per_sample;
    for (int n = 0; n < total; n++) {
        double t = n * seconds_per_sample;
        double env;
        if (t < in.attack)
            env = t / in.attack;
        else if (in.loop)
            env = in.sustain + (1 - in.sustain) * settle(t - in.attack, head - in.attack, in.decay);
        else
            env = exp(-(t - in.attack) / in.decay);
        // corner is the harmonic where the filter falls to 1/sqrt(2). With corner 4, harmonic 4
        // keeps 0.71 and harmonic 8 keeps 1/sqrt(17), about 0.24.
        double corner = in.bright_end + (in.bright_start - in.bright_end) *
                                            (in.loop ? settle(t, head, in.bright_time)
                                                     : exp(-t / in.bright_time));
        double sum = 0;
        for (const Partial& p : partials) {
            double ratio = p.harmonic / corner;
            double filter = 1.0 / sqrt(1.0 + ratio * ratio * ratio * ratio);
            sum += p.amplitude * filter * sin(TWO_PI * (p.cycles_per_sample * n) + p.phase);
        }
        wave[n] = sum * env;
    }
    if (!in.loop) {
        // A short fade so a sample that stops never ends on a step.
        int fade = std::min(total, (int)(0.01 * MOD_C2_RATE));
        for (int i = 0; i < fade; i++)
            wave[total - 1 - i] *= (double)i / fade;
    }
    ModSample s;
    s.name = in.name;
    s.data = to_bytes(wave);
    if (in.loop) {
        s.loop_start = rate_head;
        s.loop_length = loop_length;
    }
    instrument_base_note(in, &s.finetune);
    s.volume = in.volume;
    return s;
}

static ModSample synthesise_drum(const Instrument& in)
{
    // The drum is computed at a rate raised by play semitones; play 12 doubles the samples per
    // second for the same length in seconds.
    double rate = MOD_C2_RATE * pow(2.0, in.play / 12.0);
    int total = (int)lrint(in.length * rate) & ~1;
    std::vector<double> wave(total, 0.0);
    // The seed depends only on the name's length, so the noise is the same on every run.
    uint32_t seed = 0x1234567u + (uint32_t)in.name.size() * 7919u;
    double phase = 0, previous_noise = 0, low = 0;
    for (int n = 0; n < total; n++) {
        double t = n / rate;
        seed = seed * 1664525u + 1013904223u;
        // Bits 8 to 23 of the generator give a value in [-1, 1).
        double white = ((seed >> 8) & 0xFFFF) / 32768.0 - 1.0;
        double f = in.pitch_end + (in.pitch_start - in.pitch_end) * exp(-t / in.pitch_time);
        phase += TWO_PI * f / rate;
        double tone = sin(phase) * exp(-t / in.decay);
        double noise;
        if (in.drum == "hat") {
            noise = white - previous_noise;  // first difference: keeps the top end
        } else {
            low += 0.5 * (white - low);      // takes the fizz off a snare or kick click
            noise = low;
        }
        previous_noise = white;
        noise *= in.noise * exp(-t / in.noise_time);
        // A 0.8 ms linear onset so the drum does not start on a step.
        double attack = std::min(1.0, t / 0.0008);
        wave[n] = attack * ((in.drum == "hat" ? 0 : tone) + noise);
    }
    int fade = std::min(total, (int)(0.006 * rate));
    for (int i = 0; i < fade; i++)
        wave[total - 1 - i] *= (double)i / fade;
    ModSample s;
    s.name = in.name;
    s.data = to_bytes(wave);
    s.volume = in.volume;
    return s;
}

ModSample synthesise_instrument(const Instrument& inst)
{
    ModSample s = inst.drum.empty() ? synthesise_tone(inst) : synthesise_drum(inst);
    // A tracker repeats the first word of a sample without a loop once it
    // has played; silence there keeps that from humming.
    if (!s.loop_length && s.data.size() >= 2)
        s.data[0] = s.data[1] = 0;
    return s;
}

int instrument_base_note(const Instrument& inst, int* finetune)
{
    if (!inst.drum.empty()) {
        *finetune = 0;
        return -1;
    }
    // The root repeats every cycle samples, so at MOD_C2_RATE its pitch is MOD_C2_RATE / cycle Hz,
    // and note 69 is 440 Hz. The finetune is the rounding error in eighths of a semitone: exact
    // 60.3 gives note 60 and finetune lrint(-2.4) = -2. Drums return -1 with finetune 0.
    double hz = MOD_C2_RATE / inst.cycle;
    double exact = 69 + 12 * log2(hz / 440.0);
    int note = (int)lrint(exact);
    *finetune = std::clamp((int)lrint((note - exact) * 8), -8, 7);
    return note;
}
