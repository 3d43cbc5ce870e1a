// The twelve music modules as the game finds them in data/sfx.zda, played
// through libmodplug at the game's settings.
#include "data/archive.h"

#include <gtest/gtest.h>
#include <libmodplug/modplug.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct TrackRange {
    const char* entry;
    double min_seconds, max_seconds;
    bool loops;
};

const TrackRange TRACKS[] = {
    {"intro.mod", 6, 12, false},      {"menu.mod", 60, 180, true},
    {"vorp-clsx1.mod", 60, 180, true}, {"vorp-clsx2.mod", 60, 180, true},
    {"game1.mod", 60, 180, true},     {"game2.mod", 60, 180, true},
    {"game3.mod", 60, 180, true},     {"game4.mod", 60, 180, true},
    {"game5.mod", 60, 180, true},     {"game6.mod", 60, 180, true},
    {"game7.mod", 60, 180, true},     {"game8.mod", 60, 180, true},
};

void PrintTo(const TrackRange& track, std::ostream* out)
{
    *out << track.entry;
}

constexpr int RATE = 22050;

void use_game_player_settings()
{
    ModPlug_Settings s;
    ModPlug_GetSettings(&s);
    s.mFlags = MODPLUG_ENABLE_OVERSAMPLING | MODPLUG_ENABLE_NOISE_REDUCTION;
    s.mChannels = 2;
    s.mBits = 16;
    s.mFrequency = RATE;
    s.mResamplingMode = MODPLUG_RESAMPLE_LINEAR;
    s.mStereoSeparation = 128;
    s.mMaxMixChannels = 32;
    s.mReverbDepth = s.mReverbDelay = s.mBassAmount = s.mBassRange = 0;
    s.mSurroundDepth = s.mSurroundDelay = 0;
    s.mLoopCount = 0;
    ModPlug_SetSettings(&s);
}

std::vector<uint8_t> read_entry(const char* entry)
{
    archive_close(ARCHIVE_SFX);
    archive_set_directory(VORP_BUILD_DIR "/data");
    archive_open(ARCHIVE_SFX);
    int size = 0;
    uint8_t* bytes = archive_read_file(ARCHIVE_SFX, entry, "", &size);
    std::vector<uint8_t> data(bytes, bytes + (bytes ? size : 0));
    free(bytes);
    archive_close(ARCHIVE_SFX);
    return data;
}

// One pass of the song at full music volume (master volume 256), as the
// music hook renders it until the player reports the end.
std::vector<int16_t> render_once(ModPlugFile* mod)
{
    ModPlug_SetMasterVolume(mod, 256);
    std::vector<int16_t> pcm;
    int16_t buffer[4096];
    for (;;) {
        int n = ModPlug_Read(mod, buffer, sizeof buffer);
        pcm.insert(pcm.end(), buffer, buffer + n / 2);
        if (n < (int)sizeof buffer || pcm.size() > (size_t)RATE * 2 * 300)
            return pcm;
    }
}

double rms_dbfs(const std::vector<int16_t>& pcm, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; i++)
        sum += (double)pcm[i] * pcm[i];
    return 10 * log10(sum / std::max<size_t>(1, to - from) / (32768.0 * 32768.0) + 1e-20);
}

class MusicModule : public ::testing::TestWithParam<TrackRange> {};

TEST_P(MusicModule, PlaysItsLengthAudiblyWithHeadroom)
{
    const TrackRange& track = GetParam();
    std::vector<uint8_t> data = read_entry(track.entry);
    ASSERT_FALSE(data.empty()) << track.entry << " missing from data/sfx.zda";
    use_game_player_settings();
    ModPlugFile* mod = ModPlug_Load(data.data(), (int)data.size());
    ASSERT_NE(mod, nullptr) << track.entry << " rejected by the module player";

    double length = ModPlug_GetLength(mod) / 1000.0;
    EXPECT_GE(length, track.min_seconds);
    EXPECT_LE(length, track.max_seconds);

    std::vector<int16_t> pcm = render_once(mod);
    ModPlug_Unload(mod);
    double played = pcm.size() / 2.0 / RATE;
    // The player's own length is a rough figure in whole seconds; what the
    // hook hears is the rendered length.
    EXPECT_NEAR(played, length, 1.5);
    EXPECT_GE(played, track.min_seconds);
    EXPECT_LE(played, track.max_seconds);

    int peak = 0;
    for (int16_t v : pcm)
        peak = std::max(peak, std::abs((int)v));
    // Under the effects: peaks about -6 dBFS, never near clipping.
    EXPECT_LT(peak, 32768 / 2 * 1.15) << "peak " << 20 * log10(peak / 32768.0) << " dBFS";
    EXPECT_GT(rms_dbfs(pcm, 0, pcm.size()), -32.0) << "too quiet to hear under the effects";

    if (track.loops) {
        // The player seeks back to the start when the song ends, so both
        // edges must carry music: a silent lead-in or tail is a gap in the loop.
        size_t edge = RATE / 4 * 2;
        ASSERT_GT(pcm.size(), 4 * edge);
        EXPECT_GT(rms_dbfs(pcm, 0, edge), -45.0) << "silent start";
        EXPECT_GT(rms_dbfs(pcm, pcm.size() - 2 * edge, pcm.size() - edge), -45.0)
            << "silent end";
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, MusicModule, ::testing::ValuesIn(TRACKS),
                         [](const auto& case_info) {
                             std::string name = case_info.param.entry;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

TEST(MusicModules, EveryTrackIsItsOwnSong)
{
    std::vector<std::vector<uint8_t>> seen;
    for (const TrackRange& track : TRACKS) {
        std::vector<uint8_t> data = read_entry(track.entry);
        for (const auto& other : seen)
            EXPECT_NE(data, other) << track.entry << " duplicates an earlier track";
        seen.push_back(data);
    }
}

}  // namespace
