// vorp-sfxgen EFFECTS.txt OUTDIR
// Renders every effect described in the text file to OUTDIR/<name>.wav.
//
// The file holds "effect NAME [level=L]" lines, each followed by the
// "voice key=value ..." lines that are summed into it; '#' starts a comment.
#include "synth.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

bool parse_effects(const char* path, std::vector<Effect>& effects)
{
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "sfxgen: cannot read %s\n", path);
        return false;
    }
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
                fprintf(stderr, "%s:%d: effect without a name\n", path, number);
                return false;
            }
            effects.push_back(e);
        } else if (kind != "voice" || effects.empty()) {
            fprintf(stderr, "%s:%d: expected 'effect' or 'voice'\n", path, number);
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
                fprintf(stderr, "%s:%d: bad setting '%s'\n", path, number, pair.c_str());
                return false;
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: vorp-sfxgen EFFECTS.txt OUTDIR\n");
        return 2;
    }
    std::vector<Effect> effects;
    if (!parse_effects(argv[1], effects))
        return 1;
    for (const Effect& e : effects) {
        std::string out = std::string(argv[2]) + "/" + e.name + ".wav";
        if (e.voices.empty() || !write_wav(out, synth_render(e))) {
            fprintf(stderr, "sfxgen: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    return 0;
}
