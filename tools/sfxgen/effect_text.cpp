#include "effect_text.h"

#include <cstdlib>
#include <sstream>

namespace {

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

bool parse_number(const std::string& text, double& out)
{
    char* end = nullptr;
    out = strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

bool set_voice_field(Voice& v, const std::string& key, const std::string& value)
{
    if (key == "wave")
        return parse_wave(value, v.wave);
    double x;
    if (!parse_number(value, x))
        return false;
    struct Field { const char* name; double Voice::*member; };
    static const Field fields[] = {
        {"at", &Voice::at},           {"len", &Voice::len},
        {"freq", &Voice::freq},       {"to", &Voice::to},
        {"duty", &Voice::duty},       {"amp", &Voice::amp},
        {"attack", &Voice::attack},   {"decay", &Voice::decay},
        {"release", &Voice::release}, {"vib_rate", &Voice::vib_rate},
        {"vib_depth", &Voice::vib_depth}, {"lowpass", &Voice::lowpass},
        {"lowpass_to", &Voice::lowpass_to}, {"highpass", &Voice::highpass},
        {"resonance", &Voice::resonance}, {"noise_hold", &Voice::noise_hold},
    };
    for (const Field& f : fields)
        if (key == f.name) {
            v.*f.member = x;
            return true;
        }
    if (key == "seed") {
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
            std::string key = pair.substr(0, eq), value = eq == std::string::npos ? "" : pair.substr(eq + 1);
            bool ok;
            if (kind == "effect")
                ok = key == "level" && parse_number(value, effects.back().level);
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

