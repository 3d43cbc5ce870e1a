// Linked into every test binary: tests never open a real window or sound
// device, whether run by ctest or by hand.
#include <cstdlib>

namespace {

struct HeadlessEnvironment {
    HeadlessEnvironment()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} headless_environment;

} // namespace
