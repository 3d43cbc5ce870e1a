// vorp-music-check [-w WAV_DIR] MODULE...
// Plays each module once through libmodplug at the game's settings (22050 Hz,
// 16-bit stereo, oversampling and noise reduction, linear resampling, full
// music volume) and prints its length, peak and loudness; with -w also
// writes NAME.wav for listening.
#include <libmodplug/modplug.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Sets process-wide libmodplug settings once, before any module is loaded in the loop below.
static void game_settings()
{
    ModPlug_Settings s;
    ModPlug_GetSettings(&s);
    s.mFlags = MODPLUG_ENABLE_OVERSAMPLING | MODPLUG_ENABLE_NOISE_REDUCTION;
    s.mChannels = 2;
    s.mBits = 16;
    s.mFrequency = 22050;
    s.mResamplingMode = MODPLUG_RESAMPLE_LINEAR;
    s.mStereoSeparation = 128;
    s.mMaxMixChannels = 32;
    ModPlug_SetSettings(&s);
}

static void put32(std::ofstream& out, uint32_t v) { out.write((const char*)&v, 4); }
static void put16(std::ofstream& out, uint16_t v) { out.write((const char*)&v, 2); }

// Writes a 44-byte header followed by the samples: PCM format 1, 2 channels, 22050 Hz, byte rate
// 22050 * 4 and block align 4 for 16-bit stereo. The RIFF size is the 36 header bytes after it
// plus the data.
static void write_wav(const std::string& path, const std::vector<int16_t>& pcm)
{
    std::ofstream out(path, std::ios::binary);
    uint32_t bytes = (uint32_t)(pcm.size() * 2);
    out.write("RIFF", 4);
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 2);
    put32(out, 22050);
    put32(out, 22050 * 4);
    put16(out, 4);
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    out.write((const char*)pcm.data(), bytes);
}

int main(int argc, char** argv)
{
    std::string wav_dir;
    int first = 1;
    // -w is recognised only as the first argument and only when a directory follows it; the
    // remaining arguments are module paths.
    if (argc > 2 && strcmp(argv[1], "-w") == 0) {
        wav_dir = argv[2];
        first = 3;
    }
    game_settings();
    printf("%-16s %8s %8s %8s %8s %8s\n", "module", "length", "played", "peak", "rms", "L/R dB");
    for (int i = first; i < argc; i++) {
        std::ifstream in(argv[i], std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        std::string data = all.str();
        ModPlugFile* mod = ModPlug_Load(data.data(), (int)data.size());
        if (!mod) {
            printf("%-16s does not load\n", argv[i]);
            continue;
        }
        ModPlug_SetMasterVolume(mod, 256);
        std::vector<int16_t> pcm;
        int16_t buffer[4096];
        for (;;) {
            // ModPlug_Read counts bytes, so n / 2 gives interleaved 16-bit values. A short read
            // ends the song. The size cap stops a looping module after 600 seconds, which is 22050
            // * 2 * 600 = 26,460,000 values.
            int n = ModPlug_Read(mod, buffer, sizeof buffer);
            pcm.insert(pcm.end(), buffer, buffer + n / 2);
            if (n < (int)sizeof buffer || pcm.size() > 22050u * 2 * 600)
                break;
        }
        int peak = 0;
        double sum = 0, left = 0, right = 0;
        // Even indices are the left channel and odd indices the right; the peak is taken over
        // both.
        for (size_t k = 0; k < pcm.size(); k++) {
            peak = std::max(peak, std::abs((int)pcm[k]));
            double v = pcm[k] / 32768.0;
            sum += v * v;
            (k % 2 ? right : left) += v * v;
        }
        // The divisor is at least 1, so a module that renders nothing gives rms 0 instead of
        // dividing by zero.
        double rms = sqrt(sum / std::max<size_t>(1, pcm.size()));
        std::string name = argv[i];
        // With no '/' in the path, find_last_of gives npos, and npos + 1 wraps to 0, so the whole
        // argument is kept.
        name = name.substr(name.find_last_of('/') + 1);
        // Levels are in dB relative to 32768, so a peak of 16384 prints -6.0dB. The floors keep
        // log10 finite for silence. L/R is the ratio of left to right energy, 0.0 when balanced.
        printf("%-16s %7.1fs %7.1fs %7.1fdB %6.1fdB %7.1f\n", name.c_str(),
               ModPlug_GetLength(mod) / 1000.0, pcm.size() / 2 / 22050.0,
               20 * log10(std::max(peak, 1) / 32768.0), 20 * log10(std::max(rms, 1e-9)),
               10 * log10((left + 1e-12) / (right + 1e-12)));
        if (!wav_dir.empty())
            write_wav(wav_dir + "/" + name.substr(0, name.rfind('.')) + ".wav", pcm);
        ModPlug_Unload(mod);
    }
    return 0;
}
