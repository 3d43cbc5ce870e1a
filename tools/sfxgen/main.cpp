// vorp-sfxgen EFFECTS.txt OUTDIR
// Renders every effect described in the text file to OUTDIR/<name>.wav.
//
// The file holds "effect NAME [level=L]" lines, each followed by the
// "voice key=value ..." lines that are summed into it; '#' starts a comment.
#include "effect_text.h"
#include "synth.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: vorp-sfxgen EFFECTS.txt OUTDIR\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        fprintf(stderr, "sfxgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Effect> effects;
    std::string error;
    if (!parse_effects(text.str(), effects, error)) {
        fprintf(stderr, "%s:%s\n", argv[1], error.c_str());
        return 1;
    }
    for (const Effect& e : effects) {
        std::string out = std::string(argv[2]) + "/" + e.name + ".wav";
        if (e.voices.empty() || !write_wav(out, synth_render(e))) {
            fprintf(stderr, "sfxgen: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    return 0;
}
