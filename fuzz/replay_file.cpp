// Replay files: any text reads without a crash, every refusal says why,
// and whatever reads writes back to text that reads the same.
#include "fuzz_check.h"
#include "game/replay.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text((const char*)data, size);
    Replay replay;
    std::string error;
    if (!replay_from_json(text, replay, error)) {
        FUZZ_REQUIRE(!error.empty(), "a refused replay without a message");
        return 0;
    }
    Replay again;
    FUZZ_REQUIRE(replay_from_json(replay_to_json(replay), again, error), "a written replay does not read");
    FUZZ_REQUIRE(replay_to_json(again) == replay_to_json(replay), "replay round trip changed it");
    std::vector<uint8_t> vrl;
    if (replay_playable(replay, vrl, error))
        FUZZ_REQUIRE(vrl.size() == 3840, "a playable replay without a whole level");
    return 0;
}
