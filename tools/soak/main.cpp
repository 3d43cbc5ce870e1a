// vorp-soak [FRAMES] [SEED]
// The whole game in one process on the headless seam, driven by random
// input (menus, passwords, settings, levels, pause, name entry) for FRAMES
// frames (default 200000). When the game quits early it starts again, as a
// second start-up in one process must cost nothing. Prints the frames
// played, the levels entered and the peak memory; exits with 1 when memory
// keeps growing after the warm-up. Plays the data of its build tree (or
// ./data); the settings and highscores go to a scratch directory.
#include "core/game_state.h"
#include "data/data_search.h"
#include "data/settings.h"
#include "frame/main_loop.h"
#include "platform/platform.h"
#include "video/display.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

// Memory may settle during the first part of the run (pictures, modules,
// caches); after that it must stay within this margin of its level then.
constexpr long GROWTH_MARGIN_KB = 8 * 1024;

struct Soak {
    uint64_t frames = 0;
    uint64_t limit = 200000;
    uint64_t levels = 0;
    uint64_t runs = 0;
    long warm_kb = 0;
    long peak_after_warm_kb = 0;
    std::mt19937 rng{1};
} soak;

long rss_kb()
{
    FILE* f = fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Keys a player uses, weighted towards what moves the game on: the cursor
// keys and the confirm keys often, letters now and then (passwords and
// names), Escape rarely (it pauses, backs out and, in the main menu, quits).
SDLKey random_key(std::mt19937& rng)
{
    static const SDLKey common[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_RETURN, SDLK_SPACE};
    int roll = (int)(rng() % 2000);
    if (roll < 2)
        return SDLK_ESCAPE;
    if (roll < 120)
        return (SDLKey)(SDLK_a + rng() % 26);
    if (roll < 140)
        return SDLK_BACKSPACE;
    return common[rng() % 6];
}

void soak_frame(void*)
{
    soak.frames++;
    headless_advance(33);
    if (soak.frames >= soak.limit) {
        headless_push_quit();
        return;
    }
    std::mt19937& rng = soak.rng;
    // Hold a direction for a while (moves in a level), and press a key
    // every few frames (menus, text entry).
    if (rng() % 8 == 0) {
        headless_release_all_keys();
        if (rng() % 2)
            headless_set_key_held(random_key(rng), true);
    }
    if (rng() % 4 == 0)
        headless_key_press(random_key(rng));
    if (rng() % 200 == 0)
        headless_mouse_press((int)(rng() % 640), (int)(rng() % 480));
    if (soak.frames % 1000 == 0) {
        long now = rss_kb();
        if (soak.frames == soak.limit / 5 || (soak.warm_kb == 0 && soak.frames >= soak.limit / 5))
            soak.warm_kb = now;
        if (soak.warm_kb && now > soak.peak_after_warm_kb)
            soak.peak_after_warm_kb = now;
    }
}

void count_level(int level, int classic_mode)
{
    soak.levels++;
    default_main_loop_ops().load_level(level, classic_mode);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        soak.limit = strtoull(argv[1], nullptr, 10);
    if (argc > 2)
        soak.rng.seed((unsigned)strtoul(argv[2], nullptr, 10));
    if (!locate_archives("vorp-soak"))
        return 1;
    std::string dir = std::filesystem::temp_directory_path() / ("vorp-soak-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    settings_set_directory(dir.c_str());
    // A windowed display without a scaling filter: the soak is about the
    // game, not the filters' arithmetic, and runs many frames.
    FILE* cfg = fopen((dir + "/vorp.cfg").c_str(), "w");
    if (cfg) {
        fputs("gfxmode=1\n", cfg);
        fclose(cfg);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    headless_enable();
    headless_set_frame_hook(soak_frame, nullptr);
    MainLoopOps ops = default_main_loop_ops();
    ops.load_level = count_level;
    const char* args[] = {"vorp"};
    int status = 0;
    while (soak.frames < soak.limit && status == 0) {
        soak.runs++;
        game_state_reset();   // as a fresh process would start
        status = vorp_main(1, const_cast<char**>(args), ops);
    }
    // The game's quit leaves the sound device open, its audio thread
    // running, for a process end without exit handlers; this one returns
    // from main, so the device is closed and the library shut down first.
    display_shutdown_rest();
    std::filesystem::remove_all(dir);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    printf("soak: %llu frames, %llu levels entered, %llu game starts, peak RSS %ld KB\n",
           (unsigned long long)soak.frames, (unsigned long long)soak.levels, (unsigned long long)soak.runs,
           usage.ru_maxrss);
    if (status != 0) {
        printf("soak: the game ended with status %d\n", status);
        return 1;
    }
    if (soak.warm_kb) {
        long growth = soak.peak_after_warm_kb - soak.warm_kb;
        printf("soak: RSS %ld KB after warm-up, at most %ld KB later (growth %ld KB, margin %ld KB)\n",
               soak.warm_kb, soak.peak_after_warm_kb, growth, GROWTH_MARGIN_KB);
        if (growth > GROWTH_MARGIN_KB) {
            printf("soak: memory keeps growing\n");
            return 1;
        }
    }
    return 0;
}
