// vorp-shots OUT_DIR: plays the game's screens headless with scripted input
// and saves what a player sees there as small PNG files (the README's
// pictures come from `build/vorp-shots docs/screens`, run from the source
// root, or any directory when given as an absolute path).
#include "scenes.h"

#include "data/data_search.h"
#include "platform/input.h"
#include "video/headless.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 2 && argv[1][0] == '-' && argv[1][1]) {
        fprintf(stderr, "vorp-shots: unknown option '%s'\n", argv[1]);
        argc = 0;
    }
    if (argc != 2) {
        fprintf(stderr, "usage: vorp-shots OUT_DIR\n");
        return 2;
    }
    std::string out_dir = argv[1];
    if (mkdir(out_dir.c_str(), 0777) != 0 && errno != EEXIST) {
        fprintf(stderr, "vorp-shots: cannot make %s\n", out_dir.c_str());
        return 1;
    }
    // The archives of the build the tool belongs to, so it runs from any
    // directory; ./data when it holds archives of its own.
    if (!locate_archives("vorp-shots"))
        return 1;
    input_defaults();
    // The display the settings screen shows: a doubled window, SIMPLE filter.
    if (!headless_display_start(1)) {
        fprintf(stderr, "vorp-shots: no headless display\n");
        return 1;
    }
    int failures = shoot_all_screens(out_dir);
    headless_display_stop();
    if (failures) {
        fprintf(stderr, "vorp-shots: %d screen(s) not saved\n", failures);
        return 1;
    }
    return 0;
}
