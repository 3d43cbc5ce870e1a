// vorp-sim's input: whatever it accepts is a list of frames the tool can
// feed as they are, and writing them back out reads back the same.
#include "fuzz_check.h"
#include "sim_input.h"

#include <string>

namespace {

// Writes the frames back in the form parse_sim_input reads, with "mouse" and "t" only when their
// flags are set: held 3 with mouse 10, 20 becomes {"frames": [{"held": 3, "mouse": [10, 20]}]},
// and no frames gives {"frames": []}.
std::string frames_as_text(const std::vector<SimFrame>& frames)
{
    std::string text = "{\"frames\": [";
    for (size_t i = 0; i < frames.size(); i++) {
        const SimFrame& f = frames[i];
        text += i ? ", {" : "{";
        text += "\"held\": " + std::to_string(f.held);
        if (f.has_mouse)
            text += ", \"mouse\": [" + std::to_string(f.mouse_x) + ", " + std::to_string(f.mouse_y) + "]";
        if (f.has_t)
            text += ", \"t\": " + std::to_string(f.t);
        text += "}";
    }
    return text + "]}";
}

// Compares the coordinates and t even when their flags are clear, so a frame written without them
// must read back with the same values in those fields.
bool same(const SimFrame& a, const SimFrame& b)
{
    return a.held == b.held && a.has_mouse == b.has_mouse && a.mouse_x == b.mouse_x &&
           a.mouse_y == b.mouse_y && a.has_t == b.has_t && a.t == b.t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<SimFrame> frames;
    std::string error;
    if (!parse_sim_input(std::string((const char*)data, size), frames, error)) {
        FUZZ_REQUIRE(!error.empty(), "input refused without a reason");
        return 0;
    }
    for (const SimFrame& f : frames) {
        FUZZ_REQUIRE((f.held & ~SIM_HELD_MASK) == 0, "a held value outside the button bits");
        FUZZ_REQUIRE(f.mouse_x >= 0 && f.mouse_x <= 65535 && f.mouse_y >= 0 && f.mouse_y <= 65535,
                     "a mouse position outside 0..65535");
    }
    std::vector<SimFrame> again;
    // Its own output must parse again with as many frames, each equal field by field to the one it
    // came from.
    FUZZ_REQUIRE(parse_sim_input(frames_as_text(frames), again, error), "its own output refused");
    FUZZ_REQUIRE(again.size() == frames.size(), "frame count changed");
    for (size_t i = 0; i < frames.size(); i++)
        FUZZ_REQUIRE(same(frames[i], again[i]), "a frame changed on the way round");
    return 0;
}
