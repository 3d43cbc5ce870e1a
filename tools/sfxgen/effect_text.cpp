/*
 * Parses the effect text into Effect records: each non-blank line, cut at its first '#', either
 * starts a new effect or adds a voice to the last one, and the KEY=VALUE words after it are
 * checked and stored on that record. set_voice_field maps each voice key to a bounded Voice member
 * through a table of member pointers, and parse_number is shared by voice values and an effect's
 * level. The first bad line stops the parse with its line number, leaving the effects read so far
 * in the vector.
 */
#include "effect_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {

// The Wave value is the position in this table, so the names must stay in the enum's declaration
// order.
bool parse_wave(const std::string& text, Wave& wave)
{
    static const char* const names[] = {"sine", "square", "saw", "triangle", "noise"};
    for (int i = 0; i < 5; i++)
        if (text == names[i]) {
            wave = (Wave)i;
            return true;
        }
    return false;
}

// Numbers are finite: "inf" and "nan", which strtod reads, would render as
// noise-free silence at best and as non-numbers in the samples at worst.
bool parse_number(const std::string& text, double& out)
{
    char* end = nullptr;
    // For an empty value strtod reads nothing, yet end already points at the terminator, so the
    // empty test is what rejects a bare "amp="; trailing text such as "3x" fails the end test.
    out = strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(out);
}

bool set_voice_field(Voice& v, const std::string& key, const std::string& value)
{
    if (key == "wave")
        return parse_wave(value, v.wave);
    double x;
    if (!parse_number(value, x))
        return false;
    // Each setting within what a sound effect can use. Outside them the
    // renderer overflows (a vibrato of thousands of semitones, amplitudes
    // that sum past the largest number) or turns unstable (the filter
    // rings up without end from a resonance of 1 on).
    constexpr double HZ = SYNTH_RATE, SECONDS = 60;
    struct Field { const char* name; double Voice::*member; double lo, hi; };
    static const Field fields[] = {
        {"at", &Voice::at, 0, SECONDS},           {"len", &Voice::len, 0, SECONDS},
        {"freq", &Voice::freq, 0, HZ},            {"to", &Voice::to, 0, HZ},
        {"duty", &Voice::duty, 0, 1},             {"amp", &Voice::amp, -16, 16},
        {"attack", &Voice::attack, 0, SECONDS},   {"decay", &Voice::decay, 0, SECONDS},
        {"release", &Voice::release, 0, SECONDS}, {"vib_rate", &Voice::vib_rate, 0, HZ},
        {"vib_depth", &Voice::vib_depth, 0, 48},  {"lowpass", &Voice::lowpass, 0, HZ},
        {"lowpass_to", &Voice::lowpass_to, 0, HZ}, {"highpass", &Voice::highpass, 0, HZ},
        {"resonance", &Voice::resonance, 0, 0.9}, {"noise_hold", &Voice::noise_hold, 0, HZ},
    };
    for (const Field& f : fields)
        if (key == f.name) {
            // A value out of range fails the line rather than being clamped; e.g. resonance=0.95
            // is rejected.
            if (x < f.lo || x > f.hi)
                return false;
            v.*f.member = x;
            return true;
        }
    if (key == "seed") {
        // The seed is the only integer field; a fraction such as 2.7 passes this range test and is
        // truncated to 2.
        if (x < 0 || x > UINT32_MAX)
            return false;
        v.seed = (uint32_t)x;
        return true;
    }
    return false;
}

} // namespace

bool parse_effects(const std::string& text, std::vector<Effect>& effects, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind))
            continue;
        if (kind == "effect") {
            Effect e;
            if (!(words >> e.name)) {
                error = "line " + std::to_string(number) + ": effect without a name";
                return false;
            }
            effects.push_back(e);
        } else if (kind != "voice" || effects.empty()) {
            error = "line " + std::to_string(number) + ": expected 'effect' or 'voice'";
            return false;
        } else {
            effects.back().voices.push_back(Voice{});
        }
        std::string pair;
        while (words >> pair) {
            size_t eq = pair.find('=');
            // A word without '=' gets an empty value, which both parse_wave and parse_number
            // reject.
            std::string key = pair.substr(0, eq), value = eq == std::string::npos ? "" : pair.substr(eq + 1);
            bool ok;
            // On an effect line, level is the only key, and only values in 0..1 are accepted.
            if (kind == "effect")
                ok = key == "level" && parse_number(value, effects.back().level) && effects.back().level >= 0 &&
                     effects.back().level <= 1;
            else
                ok = set_voice_field(effects.back().voices.back(), key, value);
            if (!ok) {
                error = "line " + std::to_string(number) + ": bad setting '" + pair + "'";
                return false;
            }
        }
    }
    return true;
}

