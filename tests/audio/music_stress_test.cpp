// The main thread starting, stopping and re-volumeing tracks while a mixer
// thread runs the hook flat out on a module so short that nearly every
// callback ends a pass. Built a second time with -fsanitize=thread (see
// tests/audio_tsan.cmake), where module loads and unloads are also counted
// to show each module is unloaded exactly once.
#include "audio_fixture.h"

#include <atomic>
#include <thread>

#ifdef VORP_COUNT_UNLOADS
#include <libmodplug/modplug.h>
#include <mutex>
#include <set>

namespace {
std::mutex live_lock;
std::set<ModPlugFile*> live_modules;
std::atomic<int> bad_unloads{0};
} // namespace

extern "C" ModPlugFile* __real_ModPlug_Load(const void* data, int size);
extern "C" void __real_ModPlug_Unload(ModPlugFile* file);
extern "C" ModPlugFile* __wrap_ModPlug_Load(const void* data, int size)
{
    ModPlugFile* file = __real_ModPlug_Load(data, size);
    std::lock_guard<std::mutex> hold(live_lock);
    if (file)
        live_modules.insert(file);
    return file;
}
extern "C" void __wrap_ModPlug_Unload(ModPlugFile* file)
{
    {
        std::lock_guard<std::mutex> hold(live_lock);
        if (live_modules.erase(file) != 1) {
            bad_unloads++;
            return;
        }
    }
    __real_ModPlug_Unload(file);
}
#endif

namespace {

constexpr int GAME1 = 4;

TEST(MusicThreads, HookEndingTheLastPassNeverRacesTheMainThread)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    use_scratch_sfx_archive("vorp_music_stress", {{"intro.mod", make_test_mod(2)}, {"game1.mod", make_test_mod(2)}});
    audio_startup();
    ASSERT_EQ(audio_device_open, 1);

    std::atomic<bool> running{true};
    std::atomic<long> callbacks{0};
    std::thread mixer([&] {
        std::vector<uint8_t> buffer(HOOK_BYTES);
        while (running) {
            run_mixer_once(buffer);
            callbacks++;
        }
    });
    // On a loaded machine the mixer thread may not be scheduled before the
    // loop below ends; wait for its first pass so the two really overlap.
    while (callbacks.load() == 0)
        std::this_thread::yield();
    int heard = 0;
    for (int i = 0; i < 4000; i++) {
        music_start(GAME1, 1 + i % 3);
        music_set_volume(i % 101);
        heard += music_is_playing();
        if (i % 5 == 0)
            music_resume();
        if (i % 7 == 0)
            music_stop();
        if (i % 50 == 0)
            std::this_thread::yield();
    }
    running = false;
    mixer.join();
    music_stop();
    EXPECT_EQ(music_is_playing(), 0);
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
    EXPECT_GT(callbacks.load(), 0);
    EXPECT_GT(heard, 0);
    audio_shutdown();
    use_build_archives();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
#ifdef VORP_COUNT_UNLOADS
    EXPECT_EQ(bad_unloads.load(), 0) << "a module was unloaded twice";
    EXPECT_TRUE(live_modules.empty()) << live_modules.size() << " modules never unloaded";
#endif
}

} // namespace
