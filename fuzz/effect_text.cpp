// Effect text of the sound generator: whatever parses renders (when short
// enough to be worth it) to finite samples inside full scale.
#include "effect_text.h"
#include "fuzz_check.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text((const char*)data, size);
    std::vector<Effect> effects;
    std::string error;
    if (!parse_effects(text, effects, error))
        return 0;
    for (const Effect& e : effects) {
        double end = 0;
        for (const Voice& v : e.voices)
            end = std::fmax(end, v.at + v.len);
        // Renders cost time in proportion to their length. Voices that end
        // within a tenth of a second still pass through every stage of the
        // envelope and filter; longer ones only slow the fuzzer down.
        if (e.voices.empty() || e.voices.size() > 8 || !(end <= 0.1))
            continue;
        for (double s : synth_render(e))
            FUZZ_REQUIRE(std::isfinite(s) && std::fabs(s) <= 1.0, "sample out of range");
    }
    return 0;
}
