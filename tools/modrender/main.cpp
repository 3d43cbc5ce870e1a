// vorp-modrender ENTRY.mod OUT.wav [--seconds N] [--data DIR]
// Renders a module of the sound archive to a 22050 Hz 16-bit stereo WAV
// through the module player with the game's player settings and volume.
// Without --seconds the module plays once to its end; with it, exactly N
// seconds are written, the module starting again each time it ends, as the
// game's looping tracks do (so the loop seam can be listened to). It also
// prints the length of one pass and the levels (peak, RMS, left/right), the
// figures the music is mixed by.
#include "audio/audio.h"
#include "data/archive.h"
#include "data/data_search.h"

#include <libmodplug/modplug.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int RATE = 22050;
constexpr int FRAME_BYTES = 4;
constexpr int BLOCK_BYTES = 2048 * FRAME_BYTES;   // the game's mixer buffer
constexpr double ONE_PASS_LIMIT_SECONDS = 900;

void put_le(FILE* f, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        fputc((int)(value >> (8 * i)) & 0xFF, f);
}

bool write_wav(const char* path, const std::vector<uint8_t>& pcm)
{
    FILE* f = fopen(path, "wb");
    if (!f)
        return false;
    fwrite("RIFF", 1, 4, f);
    put_le(f, 36 + (uint32_t)pcm.size(), 4);
    fwrite("WAVEfmt ", 1, 8, f);
    put_le(f, 16, 4);
    put_le(f, 1, 2);
    put_le(f, 2, 2);
    put_le(f, RATE, 4);
    put_le(f, RATE * FRAME_BYTES, 4);
    put_le(f, FRAME_BYTES, 2);
    put_le(f, 16, 2);
    fwrite("data", 1, 4, f);
    put_le(f, (uint32_t)pcm.size(), 4);
    fwrite(pcm.data(), 1, pcm.size(), f);
    return fclose(f) == 0;
}

// Peak and RMS in dBFS and the left/right balance in dB of 16-bit stereo.
void print_levels(const std::vector<uint8_t>& pcm)
{
    const int16_t* samples = (const int16_t*)pcm.data();
    size_t count = pcm.size() / 2;
    int peak = 0;
    double sum = 0, left = 0, right = 0;
    for (size_t k = 0; k < count; k++) {
        peak = std::max(peak, std::abs((int)samples[k]));
        double v = samples[k] / 32768.0;
        sum += v * v;
        (k % 2 ? right : left) += v * v;
    }
    double rms = std::sqrt(sum / (double)std::max<size_t>(1, count));
    printf("peak %.1f dBFS, rms %.1f dBFS, left/right %.1f dB\n", 20 * std::log10(std::max(peak, 1) / 32768.0),
           20 * std::log10(std::max(rms, 1e-9)), 10 * std::log10((left + 1e-12) / (right + 1e-12)));
}

int usage()
{
    fprintf(stderr, "usage: vorp-modrender ENTRY.mod OUT.wav [--seconds N] [--data DIR]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    double seconds = 0;
    const char* data_dir = nullptr;
    for (int i = 3; i < argc; i++) {
        if (!strcmp(argv[i], "--seconds") && i + 1 < argc) {
            seconds = atof(argv[++i]);
        } else if (!strcmp(argv[i], "--data") && i + 1 < argc) {
            data_dir = argv[++i];
        } else {
            fprintf(stderr, "vorp-modrender: unknown option '%s'\n", argv[i]);
            return usage();
        }
    }
    if (data_dir)
        archive_set_directory(data_dir);
    else if (!locate_archives("vorp-modrender"))
        return 1;
    archive_open_all();
    int size = 0;
    uint8_t* data = archive_read_file(ARCHIVE_SFX, asset_entry_name(argv[1]), "", &size);
    if (!data) {
        fprintf(stderr, "vorp-modrender: no entry %s in the sound archive\n", argv[1]);
        return 1;
    }
    music_apply_player_settings();
    ModPlugFile* module = ModPlug_Load(data, size);
    if (!module) {
        fprintf(stderr, "vorp-modrender: %s is not a module the player loads\n", argv[1]);
        return 1;
    }
    ModPlug_SetMasterVolume(module, (unsigned)music_master_volume(mus_volume));

    size_t wanted = seconds > 0 ? (size_t)(seconds * RATE) * FRAME_BYTES
                                : (size_t)(ONE_PASS_LIMIT_SECONDS * RATE) * FRAME_BYTES;
    std::vector<uint8_t> pcm;
    size_t pass_bytes = 0;
    int passes = 0;
    while (pcm.size() < wanted) {
        size_t at = pcm.size();
        int len = (int)std::min<size_t>(BLOCK_BYTES, wanted - at);
        pcm.resize(at + len, 0);
        int got = ModPlug_Read(module, pcm.data() + at, len);
        if (got >= len)
            continue;
        // End of the module inside this block, as the game's hook sees it.
        if (passes++ == 0)
            pass_bytes = at + got;
        if (seconds <= 0) {
            pcm.resize(at + got);
            break;
        }
        ModPlug_Seek(module, 0);
    }
    ModPlug_Unload(module);
    free(data);
    if (!write_wav(argv[2], pcm)) {
        fprintf(stderr, "vorp-modrender: cannot write %s\n", argv[2]);
        return 1;
    }
    if (passes)
        printf("%s: one pass %.2f s, ", argv[1], (double)pass_bytes / RATE / FRAME_BYTES);
    else
        printf("%s: longer than the %.0f s rendered, ", argv[1], (double)wanted / RATE / FRAME_BYTES);
    print_levels(pcm);
    return 0;
}
