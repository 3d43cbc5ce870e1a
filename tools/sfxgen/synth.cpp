/*
 * Renders an Effect to mono samples and writes them as a WAV file. Each voice is generated sample
 * by sample (a band-limited oscillator or seeded noise, an exponential pitch slide, vibrato, then
 * optional low-pass and high-pass filters) and added at its start offset into one shared buffer
 * that grows to fit. synth_render then scales the sum so its loudest 50 ms reach the effect's
 * level, caps the peak and fades both ends; write_wav quantises the result to 16 bits.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double EDGE_FADE_IN = 0.002;
constexpr double EDGE_FADE_OUT = 0.006;

// Harmonics fade out between these fractions of the sample rate, so a
// sliding tone never aliases and never pops as a harmonic crosses the limit.
constexpr double HARMONIC_FADE_START = 0.38;
constexpr double HARMONIC_LIMIT = 0.45;

// E.g. at 1000 Hz, harmonic 9 sits at 0.408 of the rate and gets (0.45 - 0.408) / 0.07 ≈ 0.6;
// harmonic 10 at 0.454 gets 0, which ends the oscillator's loop.
double harmonic_gain(int k, double freq)
{
    double f = k * freq / SYNTH_RATE;
    if (f >= HARMONIC_LIMIT)
        return 0;
    if (f <= HARMONIC_FADE_START)
        return 1;
    return (HARMONIC_LIMIT - f) / (HARMONIC_LIMIT - HARMONIC_FADE_START);
}

// Band-limited waveforms summed from their Fourier series (without DC, so a
// narrow pulse does not shift the signal off zero).
double oscillator(Wave wave, double phase, double duty, double freq)
{
    if (wave == WAVE_SINE)
        return std::sin(2 * PI * phase);
    // A tone at zero, below zero or far below hearing would otherwise sum
    // harmonics without end; this many carry a 20 Hz tone to the top band.
    constexpr int MAX_HARMONICS = 512;
    double sum = 0;
    // For a positive frequency the gain only falls as k rises, so the first zero gain ends the
    // series.
    for (int k = 1; k <= MAX_HARMONICS && harmonic_gain(k, freq) > 0; k++) {
        double g = harmonic_gain(k, freq);
        switch (wave) {
        case WAVE_SQUARE:
            sum += g * 4 / (k * PI) * std::sin(PI * k * duty) * std::cos(2 * PI * k * (phase - duty / 2));
            break;
        case WAVE_SAW:
            sum -= g * 2 / (k * PI) * std::sin(2 * PI * k * phase);
            break;
        case WAVE_TRIANGLE:
            if (k % 2)
                sum -= g * 8 / (PI * PI * k * k) * std::cos(2 * PI * k * phase);
            break;
        default:
            break;
        }
    }
    return sum;
}

struct Noise {
    uint32_t state;
    double next()
    {
        // A linear congruential step; the top 24 of the 32 state bits, divided by 2^23 and less 1,
        // give a value in [-1, 1).
        state = state * 1664525u + 1013904223u;
        return (double)(state >> 8) / (double)(1u << 23) - 1.0;
    }
};

double envelope(const Voice& v, double t)
{
    // A linear rise over the attack, an exponential fall from the attack's end, and a linear ramp
    // to zero over the last release seconds; e.g. len 0.1 and release 0.01 at t 0.095 halve the
    // level.
    double level = v.attack > 0 && t < v.attack ? t / v.attack : 1.0;
    if (v.decay > 0 && t > v.attack)
        level *= std::exp(-(t - v.attack) / v.decay);
    double left = v.len - t;
    if (v.release > 0 && left < v.release)
        level *= std::max(0.0, left / v.release);
    return level;
}

// Slides between two values exponentially over the voice's length.
double slide(double from, double to, double fraction)
{
    // A zero end value means no slide; e.g. 440 to 880 Hz at fraction 0.5 gives 440 × √2 ≈ 622 Hz.
    if (to <= 0 || from <= 0)
        return from;
    return from * std::pow(to / from, fraction);
}

void render_voice(const Voice& v, std::vector<double>& out)
{
    int start = (int)std::lround(v.at * SYNTH_RATE);
    int count = (int)std::lround(v.len * SYNTH_RATE);
    // Voices share this buffer and may overlap; it only grows, so a later, shorter voice keeps
    // what earlier ones wrote.
    if ((int)out.size() < start + count)
        out.resize(start + count, 0.0);
    Noise noise{v.seed};
    // hold_phase starts at 1 so sample-and-hold noise draws a fresh value on the first sample
    // instead of holding 0.
    double phase = 0, held = 0, hold_phase = 1;
    double low = 0, band = 0, prev_in = 0, prev_high = 0;
    for (int i = 0; i < count; i++) {
        double t = (double)i / SYNTH_RATE;
        // fraction runs from 0 to 1 across the voice, so every slide reaches its end value on the
        // last sample.
        double fraction = count > 1 ? (double)i / (count - 1) : 0;
        double freq = slide(v.freq, v.to, fraction);
        if (v.vib_depth > 0)
            freq *= std::pow(2.0, v.vib_depth / 12 * std::sin(2 * PI * v.vib_rate * t));
        double s;
        if (v.wave == WAVE_NOISE) {
            if (v.noise_hold <= 0) {
                s = noise.next();
            } else {
                hold_phase += v.noise_hold / SYNTH_RATE;
                if (hold_phase >= 1) {
                    hold_phase -= 1;
                    held = noise.next();
                }
                s = held;
            }
        } else {
            s = oscillator(v.wave, phase, v.duty, freq);
            phase += freq / SYNTH_RATE;
            phase -= std::floor(phase);
        }
        if (v.lowpass > 0) {
            // Chamberlin state-variable filter; f kept below its stable range.
            double cutoff = slide(v.lowpass, v.lowpass_to, fraction);
            double f = std::min(1.2, 2 * std::sin(PI * std::min(cutoff, SYNTH_RATE / 6.0) / SYNTH_RATE));
            double q = 1.0 - v.resonance;
            low += f * band;
            double high = s - low - q * band;
            band += f * high;
            s = low;
        }
        if (v.highpass > 0) {
            // A one-pole RC high-pass; a lies near 1 for low cutoffs, passing changes and removing
            // a steady offset.
            double rc = 1.0 / (2 * PI * v.highpass);
            double a = rc / (rc + 1.0 / SYNTH_RATE);
            double high = a * (prev_high + s - prev_in);
            prev_in = s;
            prev_high = high;
            s = high;
        }
        out[start + i] += s * v.amp * envelope(v, t);
    }
}

double loudest_window_rms(const std::vector<double>& samples)
{
    const int window = SYNTH_RATE / 20;
    double sum = 0, best = 0;
    for (size_t i = 0; i < samples.size(); i++) {
        sum += samples[i] * samples[i];
        if (i >= (size_t)window)
            sum -= samples[i - window] * samples[i - window];
        // sum holds the energy of the last 1102 samples (50 ms), kept by adding the newest and
        // dropping the one a window back.
        best = std::max(best, sum);
    }
    int n = std::min((int)samples.size(), window);
    // An effect shorter than the window is measured over its own length; the max keeps rounding
    // from leaving the running sum slightly negative.
    return n > 0 ? std::sqrt(std::max(best, 0.0) / n) : 0;
}

} // namespace

std::vector<double> synth_render(const Effect& effect)
{
    std::vector<double> out;
    for (const Voice& v : effect.voices)
        render_voice(v, out);
    // A few silent samples at the end so the fade-out lands on zero.
    out.resize(out.size() + 32, 0.0);
    double peak = 0;
    for (double s : out)
        peak = std::max(peak, std::fabs(s));
    double loudest = loudest_window_rms(out);
    // E.g. level 0.2 with a loudest RMS of 0.1 gives gain 2; a peak of 0.6 would then reach 1.2,
    // so the gain drops to 1.5 and the level reported is 0.15.
    double gain = loudest > 0 ? effect.level / loudest : 0;
    if (peak * gain > SYNTH_PEAK_LIMIT) {
        gain = SYNTH_PEAK_LIMIT / peak;
        fprintf(stderr, "sfxgen: %s peaks too high for level %.3f; held at %.3f\n", effect.name.c_str(),
                effect.level, loudest * gain);
    }
    // 44 samples of fade-in and 132 of fade-out; the last sample gets edge 0.
    int fade_in = (int)(EDGE_FADE_IN * SYNTH_RATE);
    int fade_out = (int)(EDGE_FADE_OUT * SYNTH_RATE);
    int n = (int)out.size();
    for (int i = 0; i < n; i++) {
        double edge = 1.0;
        if (i < fade_in)
            edge = (double)i / fade_in;
        if (n - 1 - i < fade_out)
            edge = std::min(edge, (double)(n - 1 - i) / fade_out);
        out[i] *= gain * edge;
    }
    return out;
}

static void put_le(FILE* f, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        fputc((int)(value >> (8 * i)) & 0xFF, f);
}

bool write_wav(const std::string& path, const std::vector<double>& samples)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // Two bytes per sample; clamping and scaling by 32767 keep every value inside the 16-bit
    // range.
    uint32_t data_bytes = (uint32_t)samples.size() * 2;
    fwrite("RIFF", 1, 4, f);
    put_le(f, 36 + data_bytes, 4);
    fwrite("WAVEfmt ", 1, 8, f);
    put_le(f, 16, 4);
    put_le(f, 1, 2);                    // PCM
    put_le(f, 1, 2);                    // mono
    put_le(f, SYNTH_RATE, 4);
    put_le(f, SYNTH_RATE * 2, 4);
    put_le(f, 2, 2);
    put_le(f, 16, 2);
    fwrite("data", 1, 4, f);
    put_le(f, data_bytes, 4);
    for (double s : samples) {
        long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        // Cast through int32 so a negative value keeps its two's complement form, whose low two
        // bytes put_le writes.
        put_le(f, (uint32_t)(int32_t)v, 2);
    }
    return fclose(f) == 0;
}
