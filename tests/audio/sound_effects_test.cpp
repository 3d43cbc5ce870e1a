/*
 * Tests the sound-effect side of the audio module: channel rotation, per-channel volume, a missing
 * sound archive, a missing device, and the shipped WAV files themselves. The fixture brings SDL
 * audio up once for the suite. Before each test it points archive lookups at the build archives,
 * sets the effect volume to 80 and installs an observer that records every effect number passed to
 * sound_play. Tests that need channels to stay busy call start_paused, which opens the device and
 * then pauses SDL playback so nothing finishes while it is being counted. TearDown shuts audio
 * down and restores the build archives, so a scratch archive never carries over into the next
 * test.
 */
#include "audio_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Effect numbers reported through sound_observer, in call order. SetUp clears it so each test
// starts empty.
std::vector<int> observed;
void record_effect(int effect) { observed.push_back(effect); }

class SoundEffects : public ::testing::Test {
protected:
    // Initialised once for the suite. The no-device test quits the subsystem itself, so it must
    // re-initialise it before it returns.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
    void SetUp() override
    {
        // A test may have switched to a scratch archive, so each one starts from the build
        // archives with a known effect volume.
        use_build_archives();
        sfx_volume = 80;
        observed.clear();
        sound_observer = record_effect;
    }
    void TearDown() override
    {
        // The observer is unhooked so nothing calls record_effect once the test is over.
        sound_observer = nullptr;
        audio_shutdown();
        use_build_archives();
    }
    // Keeps the channels from finishing while the test looks at them.
    static void start_paused()
    {
        audio_startup();
        ASSERT_EQ(audio_device_open, 1);
        // With the audio callback paused, chunks stay attached to their channels and Mix_Playing
        // still counts them.
        SDL_PauseAudio(1);
    }
};

// Eight effects land on channels 1 to 7 and then 0. The ninth finds every channel busy and takes
// channel 1 again with a new chunk. The observer sees all nine calls, including the one that cut
// off another effect.
TEST_F(SoundEffects, ChannelsRotateFromOneAndTheNinthTakesTheFirstsChannel)
{
    start_paused();
    std::vector<int> channels;
    for (int i = 0; i < 8; i++)
        channels.push_back(sound_play(i));
    EXPECT_EQ(channels, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
    // Kept so the test can show that the ninth effect installs a different chunk on channel 1.
    Mix_Chunk* first = Mix_GetChunk(1);
    EXPECT_EQ(Mix_Playing(-1), 8);
    EXPECT_EQ(sound_play(SFX_PAUSE), 1);
    EXPECT_NE(Mix_GetChunk(1), first) << "the ninth effect must cut off the oldest";
    EXPECT_EQ(observed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, SFX_PAUSE}));
}

TEST_F(SoundEffects, EffectVolumeIsTheMixersChannelVolume)
{
    // sfx_volume is set before each startup so the value reaches the mixer channels. The values
    // 100 and 0 cover both ends of the range.
    for (int volume : {100, 0}) {
        sfx_volume = volume;
        start_paused();
        for (int channel = 0; channel < 8; channel++)
            EXPECT_EQ(Mix_Volume(channel, -1), volume);
        audio_shutdown();
    }
}

// With an empty scratch archive, startup prints a line starting with "Failed with " because the
// intro is read ahead. Every effect then returns -1, yet each call still reaches the observer, and
// music_start reports nothing playing.
TEST_F(SoundEffects, MissingSoundArchiveLeavesEveryEffectSilent)
{
    use_scratch_sfx_archive("vorp_no_sfx", {});
    testing::internal::CaptureStdout();
    start_paused();
    std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 only checks whether the output begins with the prefix.
    EXPECT_EQ(out.rfind("Failed with ", 0), 0u) << "the intro is read ahead at start-up: " << out;
    for (int effect = 0; effect < SFX_COUNT; effect++)
        EXPECT_EQ(sound_play(effect), -1) << sfx_name(effect);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ((int)observed.size(), SFX_COUNT);
    testing::internal::CaptureStdout();
    music_start(1, -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(music_is_playing(), 0);
}

// A machine without a sound device: one message, then the game plays on and
// every audio call is a harmless no-op. Music must not claim to play, or the
// logo sequence would wait for the intro tune for ever.
TEST_F(SoundEffects, NoAudioDeviceKeepsTheGameRunningSilently)
{
    // The subsystem is quit so SDL reads SDL_AUDIODRIVER again on startup. The variable and the
    // subsystem are both restored at the end so later tests in the suite still have audio.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const char* saved = getenv("SDL_AUDIODRIVER");
    // Copied now, because setenv may overwrite the storage that getenv's pointer refers to.
    std::string driver = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    audio_startup();
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.rfind("vorp: no sound device found (", 0), 0u) << out;
    EXPECT_NE(out.find("plays silently"), std::string::npos) << out;
    // Exactly one newline, so a single message is printed, not one per failed call.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(audio_device_open, 0);
    EXPECT_EQ(sound_play(SFX_WALK), -1);
    EXPECT_EQ(observed, (std::vector<int>{SFX_WALK}));
    music_start(0, 1);
    EXPECT_EQ(music_is_playing(), 0);
    music_set_volume(50);
    music_resume();
    music_stop();
    audio_shutdown();
    if (saved)
        setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
}

// A decoded effect: the first channel's 16-bit samples and the format SDL reported.
struct Pcm {
    std::vector<int16_t> samples;   // first channel only
    SDL_AudioSpec format{};
};

// Reads the entry from the sound archive and decodes it with SDL. The freesrc argument of 1 makes
// SDL close the memory stream. It keeps every channels-th sample, which is the first channel. It
// returns false when the entry is missing or cannot be decoded, and also when the format is not
// signed 16-bit little-endian; in that last case samples have still been filled.
bool decode_wav(const char* entry, Pcm& pcm)
{
    int size = 0;
    uint8_t* bytes = archive_read_file(ARCHIVE_SFX, entry, "", &size);
    if (!bytes)
        return false;
    Uint8* data = nullptr;
    Uint32 length = 0;
    bool ok = SDL_LoadWAV_RW(SDL_RWFromMem(bytes, size), 1, &pcm.format, &data, &length) != nullptr;
    free(bytes);
    if (!ok)
        return false;
    // length is in bytes. For example, 4410 bytes of stereo 16-bit audio are 4410 / 2 / 2 = 1102
    // frames.
    int frames = (int)(length / 2 / pcm.format.channels);
    for (int i = 0; i < frames; i++)
        pcm.samples.push_back(((int16_t*)data)[i * pcm.format.channels]);
    SDL_FreeWAV(data);
    return pcm.format.format == AUDIO_S16LSB;
}

// RMS of the loudest 50 ms: how loud the effect sounds, whatever its length.
double loudest_rms(const std::vector<int16_t>& s, int rate)
{
    // At 22050 Hz the window is 1102 samples, and it advances by a quarter window (275), so a peak
    // that straddles two windows is still caught.
    size_t window = (size_t)rate / 20;
    double best = 0;
    // The start == 0 condition lets a sound shorter than one window be measured once, and the loop
    // stops after the window that reaches the last sample.
    for (size_t start = 0; start + window <= s.size() || start == 0; start += window / 4) {
        double sum = 0;
        size_t end = std::min(s.size(), start + window);
        for (size_t i = start; i < end; i++)
            sum += (double)s[i] * s[i];
        // The sum is always divided by the full window, so a 551-sample sound at 22050 Hz is
        // averaged as if it were half silence. The result is normalised to full scale (32768).
        best = std::max(best, std::sqrt(sum / (double)window) / 32768.0);
        if (end == s.size())
            break;
    }
    return best;
}

// Every shipped effect must be 22050 Hz and last between 0.03 and 1.5 s. Its first and last
// samples must be near zero, its peak must lie between a tenth and 95% of full scale, and its
// loudest-50 ms RMS must be between 0.07 and 0.26.
TEST(EffectFiles, EveryEffectIsShortCleanAndLevelMatched)
{
    use_build_archives();
    // One sound-archive entry per effect. The array is sized by SFX_COUNT.
    const char* const entries[SFX_COUNT] = {
        "alarm.wav", "beep1.wav", "beep3.wav", "beep4.wav", "explode.wav", "explode2.wav",
        "level_over_die.wav", "level_over_win.wav", "pause.wav", "select.wav", "walk.wav",
    };
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        Pcm pcm;
        ASSERT_TRUE(decode_wav(entry, pcm));
        EXPECT_EQ(pcm.format.freq, 22050);
        double seconds = (double)pcm.samples.size() / pcm.format.freq;
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 1.5);
        // Edges within 1% of full scale: no click when an effect starts or
        // is cut off at its end.
        const int EDGE = 328;
        EXPECT_LT(std::abs(pcm.samples.front()), EDGE);
        EXPECT_LT(std::abs(pcm.samples.back()), EDGE);
        int peak = 0;
        for (int16_t s : pcm.samples)
            peak = std::max(peak, std::abs((int)s));
        EXPECT_GT(peak, 32768 / 10);              // -20 dBFS: audible over the music
        EXPECT_LT(peak, 32768 * 95 / 100);        // headroom for eight channels at once
        double rms = loudest_rms(pcm.samples, pcm.format.freq);
        EXPECT_GT(rms, 0.07);
        EXPECT_LT(rms, 0.26);
    }
}

} // namespace
