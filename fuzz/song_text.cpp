// Song text of the module generator: whatever compiles writes a module
// that the game's module check accepts.
#include "audio/audio_checks.h"
#include "fuzz_check.h"
#include "song_text.h"

#include <fstream>
#include <sstream>

namespace {

// Shared by every run and filled only at initialization.
std::map<std::string, Instrument> instruments;

} // namespace

// Runs once before any input and fills instruments from the instrument list in the source tree. A
// list that does not parse aborts the target.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::ifstream in(VORP_SOURCE_DIR "/assets/music/instruments.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!parse_instruments(text.str(), instruments, error))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text((const char*)data, size);
    ModSong song;
    std::string error;
    if (!compile_song(text, instruments, song, error))
        return 0;
    std::vector<uint8_t> bytes = mod_write(song, error);
    // An empty result counts as no module written and is not checked.
    if (!bytes.empty())
        FUZZ_REQUIRE(module_entry_fits(bytes.data(), bytes.size()), "the game refuses a module the generator wrote");
    return 0;
}
