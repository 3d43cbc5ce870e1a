// The settings file: whatever loads saves to a file that loads to the same
// settings, and that saved text is a fixed point.
#include "audio/audio.h"
#include "core/game_state.h"
#include "data/settings.h"
#include "menu/settings_table.h"
#include "fuzz_check.h"
#include "fuzz_scratch.h"
#include "platform/input.h"
#include "video/display.h"
#include "video/pictures.h"

#include <cstring>
#include <string>

namespace {

std::string load_and_show()
{
    settings_reset();
    settings_load_display();
    settings_load();
    char text[2048];
    int n = settings_text(text, sizeof text);
    return std::string(text, (size_t)n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    settings_set_directory(fuzz_scratch_dir().c_str());
    std::string path = settings_path("vorp", "cfg");
    fuzz_write_file(path, data, size);
    std::string first = load_and_show();
    // Two things change once, on the first save, by design: a password
    // byte the text form cannot hold (a NUL ends it), and the three delays
    // and ranges whose start value lies below the limits a file value gets.
    // From the first save on, the file must stay put.
    bool changes_once = memchr(last_pw, 0, 4) != nullptr || mpReverbDelay < 40 || mpBassRange < 10
                        || mpSurroundDelay < 5;
    settings_save();
    std::string second = load_and_show();
    if (!changes_once) {
        FUZZ_REQUIRE(second == first, "load, save, load changed the settings");
        // The save writes nothing but this text, so the next save would
        // write the very file just loaded: a fixed point already.
        return 0;
    }
    settings_save();
    std::string third = load_and_show();
    FUZZ_REQUIRE(third == second, "saved settings are not a fixed point");
    return 0;
}
