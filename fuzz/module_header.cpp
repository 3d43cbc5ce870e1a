// The module check, and the module player behind it: a module that passes
// loads and renders a few buffers without reading past its bytes.
#include "audio/audio_checks.h"
#include "fuzz_check.h"

#include <libmodplug/modplug.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!module_entry_fits(data, size))
        return 0;
    ModPlugFile* module = ModPlug_Load(data, (int)size);
    if (!module)
        return 0;
    static char buffer[4096];
    for (int i = 0; i < 4; i++)
        if (ModPlug_Read(module, buffer, sizeof buffer) <= 0)
            break;
    ModPlug_Unload(module);
    return 0;
}
