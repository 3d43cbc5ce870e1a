#include "audio_fixture.h"

#include <libmodplug/modplug.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int INTRO = 0;
constexpr int MENU = 1;      // left out of the scratch archive
constexpr int GAME1 = 4;
constexpr int GAME2 = 5;     // a module the player cannot parse

class MusicPlayer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

    void SetUp() override
    {
        std::vector<uint8_t> mod = make_test_mod(TEST_MOD_ROWS);
        use_scratch_sfx_archive("vorp_music_test", {{"intro.mod", mod}, {"game1.mod", mod},
                                                    {"game2.mod", {'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'd'}}});
        mus_volume = 100;
        audio_startup();
        ASSERT_EQ(audio_device_open, 1);
        // The test plays the mixer thread's part itself, callback by callback.
        SDL_PauseAudio(1);
        one_pass = calls_for_one_pass();
    }
    void TearDown() override
    {
        audio_shutdown();
        use_build_archives();
    }

    // Callbacks the test module lasts, the ending one included.
    static int calls_for_one_pass()
    {
        music_start(GAME1, 1);
        return mixer_calls_until_silent(1000);
    }

    int one_pass = 0;
};

TEST_F(MusicPlayer, RepeatCountsPassesOnTheHook)
{
    ASSERT_GT(one_pass, 2);
    // Passes follow each other inside one buffer, so n passes take between
    // n * (one_pass - 1) + 1 and n * one_pass callbacks.
    struct Case { int repeat; int passes; };
    int previous = 0;
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
        music_start(GAME1, c.repeat);
        int calls = mixer_calls_until_silent(1000);
        EXPECT_GE(calls, c.passes * (one_pass - 1) + 1) << "repeat " << c.repeat;
        EXPECT_LE(calls, c.passes * one_pass) << "repeat " << c.repeat;
        EXPECT_GE(calls, previous);
        previous = calls;
        EXPECT_EQ(music_is_playing(), 0);
        EXPECT_EQ(Mix_GetMusicHookData(), nullptr) << "hook left registered after the last pass";
    }
}

TEST_F(MusicPlayer, RepeatForeverLoopsWithoutAGap)
{
    // One pass rendered on its own, for reference.
    std::vector<uint8_t> mod = make_test_mod(TEST_MOD_ROWS);
    ModPlugFile* reference = ModPlug_Load(mod.data(), (int)mod.size());
    ASSERT_NE(reference, nullptr);
    ModPlug_SetMasterVolume(reference, (unsigned)music_master_volume(mus_volume));
    std::vector<uint8_t> pass;
    std::vector<uint8_t> chunk(HOOK_BYTES);
    for (;;) {
        int n = ModPlug_Read(reference, chunk.data(), HOOK_BYTES);
        pass.insert(pass.end(), chunk.begin(), chunk.begin() + (n > 0 ? n : 0));
        if (n < HOOK_BYTES)
            break;
    }
    ModPlug_Unload(reference);
    ASSERT_GT(pass.size(), (size_t)HOOK_BYTES);

    music_start(GAME1, -1);
    std::vector<uint8_t> stream;
    for (int i = 0; i < 20 * one_pass; i++) {
        run_mixer_once(chunk);
        stream.insert(stream.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(music_is_playing(), 1);
    // Every pass starts exactly one pass length after the previous one: the
    // opening of the track is heard again with no silence in between.
    for (size_t start = 0; start + HOOK_BYTES <= stream.size(); start += pass.size()) {
        const int16_t* got = (const int16_t*)&stream[start];
        const int16_t* want = (const int16_t*)pass.data();
        int worst = 0;
        for (int i = 0; i < HOOK_BYTES / 2; i++)
            worst = std::max(worst, std::abs(got[i] - want[i]));
        EXPECT_LE(worst, 64) << "pass starting at byte " << start;
    }
}

TEST_F(MusicPlayer, StartRestartsButResumeContinues)
{
    const int played = one_pass / 2;
    music_start(GAME1, 1);
    EXPECT_EQ(mixer_calls_until_silent(played), played);
    music_start(GAME1, 1);
    EXPECT_EQ(mixer_calls_until_silent(1000), one_pass);

    music_start(GAME1, 1);
    EXPECT_EQ(mixer_calls_until_silent(played), played);
    music_resume();
    EXPECT_EQ(mixer_calls_until_silent(1000), one_pass - played);
    music_resume();   // nothing left to resume
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
}

// The same through the mixer's own thread: the hook is really registered and
// a track started once ends by itself.
TEST_F(MusicPlayer, MixerThreadPlaysATrackToItsEnd)
{
    SDL_PauseAudio(0);
    music_start(GAME1, 1);
    EXPECT_EQ(music_is_playing(), 1);
    for (int waited = 0; waited < 10000 && music_is_playing(); waited += 10)
        SDL_Delay(10);
    EXPECT_EQ(music_is_playing(), 0);
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
}

TEST_F(MusicPlayer, StopUnhooksAndIsHarmlessWhenSilent)
{
    music_start(INTRO, 1);
    EXPECT_EQ(music_is_playing(), 1);
    music_stop();
    EXPECT_EQ(music_is_playing(), 0);
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
    music_stop();
    music_set_volume(50);
    EXPECT_EQ(music_is_playing(), 0);
}

// Leaving the game: the device falls silent at once and calls the mixer no
// more, without waiting for the audio thread; a later start-up still opens
// it afresh.
TEST_F(MusicPlayer, ShutdownAtExitSilencesWithoutClosing)
{
    SDL_PauseAudio(0);
    music_start(GAME1, -1);
    std::vector<Uint8> silence(4096);
    Mix_Chunk* effect = Mix_QuickLoad_RAW(silence.data(), (Uint32)silence.size());
    Mix_PlayChannel(-1, effect, -1);
    audio_shutdown_at_exit();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
    EXPECT_EQ(music_is_playing(), 0);
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(audio_device_open, 1) << "left for the process end to close";
    EXPECT_EQ(music_data[GAME1], nullptr) << "the sounds are freed all the same";
    audio_shutdown_at_exit();

    audio_startup();
    EXPECT_EQ(audio_device_open, 1);
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
    SDL_PauseAudio(1);
    Mix_FreeChunk(effect);
}

TEST_F(MusicPlayer, MasterVolumeMapping)
{
    struct Case { int volume; int master; };
    for (Case c : {Case{100, 256}, Case{50, 128}, Case{10, 25}, Case{0, 0}, Case{-5, 0}, Case{250, 256}})
        EXPECT_EQ(music_master_volume(c.volume), c.master) << c.volume;

    mus_volume = 10;
    music_start(GAME1, -1);
    ASSERT_NE(music_module, nullptr);
    EXPECT_EQ(ModPlug_GetMasterVolume(music_module), 25u);
    music_set_volume(50);
    EXPECT_EQ(ModPlug_GetMasterVolume(music_module), 128u);
    music_set_volume(0);
    EXPECT_EQ(ModPlug_GetMasterVolume(music_module), 1u);   // the player's own minimum
}

TEST_F(MusicPlayer, MissingModuleReportsOnEveryStartAndLeavesSilence)
{
    music_start(GAME1, -1);
    ASSERT_EQ(music_is_playing(), 1);
    for (int attempt = 0; attempt < 2; attempt++) {
        testing::internal::CaptureStdout();
        music_start(MENU, -1);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("Failed with ", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
        EXPECT_EQ(music_is_playing(), 0) << "the previous track must have stopped";
        EXPECT_EQ(music_data[MENU], nullptr);
    }
}

TEST_F(MusicPlayer, UnparsableModuleIsSilentWithoutMessage)
{
    testing::internal::CaptureStdout();
    music_start(GAME2, -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(music_is_playing(), 0);
}

TEST_F(MusicPlayer, StartUpReadsTheIntroAheadAndKeepsFilesLoaded)
{
    EXPECT_NE(music_data[INTRO], nullptr);
    EXPECT_EQ(music_data[GAME2], nullptr) << "loaded only on first use";
    music_start(GAME1, 1);
    unsigned char* kept = music_data[GAME1];
    EXPECT_EQ(music_data_size[GAME1], (int)make_test_mod(TEST_MOD_ROWS).size());
    music_start(GAME1, 1);
    EXPECT_EQ(music_data[GAME1], kept);
    audio_shutdown();
    for (int track = 0; track < MUSIC_TRACKS; track++)
        EXPECT_EQ(music_data[track], nullptr);
    audio_startup();
}

TEST_F(MusicPlayer, PlayerSettingsComeFromTheSettingsVariables)
{
    mpFlags = 1 | 4;
    mpResamplingMode = 3;
    mpReverbDepth = 30;
    mpBassRange = 40;
    mpSurroundDelay = 20;
    music_apply_player_settings();
    ModPlug_Settings s;
    ModPlug_GetSettings(&s);
    EXPECT_EQ(s.mFlags, 5);
    EXPECT_EQ(s.mResamplingMode, 3);
    EXPECT_EQ(s.mReverbDepth, 30);
    EXPECT_EQ(s.mBassRange, 40);
    EXPECT_EQ(s.mSurroundDelay, 20);
    EXPECT_EQ(s.mChannels, 2);
    EXPECT_EQ(s.mBits, 16);
    EXPECT_EQ(s.mFrequency, 22050);
    EXPECT_EQ(s.mStereoSeparation, 128);
    EXPECT_EQ(s.mMaxMixChannels, 32);
    EXPECT_EQ(s.mLoopCount, 0);
    mpFlags = 3;
    mpResamplingMode = 1;
    mpReverbDepth = mpBassRange = mpSurroundDelay = 0;
    music_apply_player_settings();
}

// A device that will not run at 22050 Hz stereo: the mixer takes what it
// offers, and the module must be rendered at that rate, or it plays at the
// wrong speed and pitch.
TEST_F(MusicPlayer, PlayerFollowsTheRateAndChannelsTheDeviceGave)
{
    Mix_CloseAudio();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 2048), 0) << Mix_GetError();
    SDL_PauseAudio(1);
    music_start(GAME1, 1);
    ModPlug_Settings s;
    ModPlug_GetSettings(&s);
    EXPECT_EQ(s.mFrequency, 44100);
    EXPECT_EQ(s.mChannels, 1);
    EXPECT_EQ(s.mBits, 16);
    EXPECT_EQ(music_is_playing(), 1);
}

} // namespace
