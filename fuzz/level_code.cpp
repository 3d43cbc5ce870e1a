// Level codes: the decoder takes any text without a crash, every refusal
// says why, and whatever it accepts encodes back to a code that decodes to
// the same level.
#include "fuzz_check.h"
#include "game/level.h"
#include "game/level_code.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string code((const char*)data, size);
    LevelText level;
    std::string error;
    if (!level_from_code(code, level, error)) {
        FUZZ_REQUIRE(!error.empty(), "a refused code without a message");
        return 0;
    }
    FUZZ_REQUIRE(level.vrl.size() == (size_t)LEVEL_FILE_SIZE, "level bytes of the wrong size");
    std::string again;
    FUZZ_REQUIRE(level_to_code(level, again, error), "a decoded level does not encode");
    LevelText back;
    FUZZ_REQUIRE(level_from_code(again, back, error), "a fresh code does not decode");
    FUZZ_REQUIRE(back.vrl == level.vrl && back.name == level.name, "code round trip changed the level");
    LevelText playable;
    level_from_code_playable(code, playable, error);
    return 0;
}
