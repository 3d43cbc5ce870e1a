// On Linux the mixer's audio goes through ALSA. The library the multimedia
// layer loads at run time is the one linked here (one soname, one copy in
// the process), so the handler set here is the one its errors go to.
#include "audio/sound_library.h"

#include <alsa/asoundlib.h>

namespace {

void ignore_error(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void quiet_sound_library_errors()
{
    snd_lib_error_set_handler(ignore_error);
}
