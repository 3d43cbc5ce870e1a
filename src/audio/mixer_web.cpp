// The part of SDL_mixer the game uses, for the browser build. Emscripten's
// own SDL_mixer emulation plays each effect through Web Audio elements and
// has no music hook at all, so this side mixes the way SDL_mixer does on the
// desktop: one SDL_OpenAudio callback fills each buffer with the hooked
// music (the module player) and adds the effect channels on top.
//
// Everything runs on the page's one thread: the callback is called while the
// game sleeps between frames, so no locking is needed.
#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Channel {
    const Mix_Chunk* chunk = nullptr;
    Uint32 position = 0;   // bytes into chunk->abuf
    int loops = 0;
    int volume = MIX_MAX_VOLUME;
};

bool device_open = false;
SDL_AudioSpec device{};
std::vector<Channel> channels;
void (*music_hook)(void*, Uint8*, int) = nullptr;
void* music_hook_arg = nullptr;
int music_volume = MIX_MAX_VOLUME;
// The loudest sample mixed since the page last asked; lets the page (and
// its test) see that sound really is being produced.
int peak_level = 0;

void add_channel(Channel& c, Sint16* out, int samples)
{
    const int volume = c.volume * c.chunk->volume / MIX_MAX_VOLUME;
    int i = 0;
    while (i < samples && c.chunk) {
        const Sint16* in = (const Sint16*)(c.chunk->abuf + c.position);
        int left = (int)((c.chunk->alen - c.position) / sizeof(Sint16));
        int n = std::min(left, samples - i);
        for (int k = 0; k < n; k++, i++) {
            int v = out[i] + in[k] * volume / MIX_MAX_VOLUME;
            out[i] = (Sint16)std::clamp(v, -32768, 32767);
        }
        c.position += (Uint32)(n * sizeof(Sint16));
        if (c.position >= c.chunk->alen) {
            c.position = 0;
            if (c.loops == 0)
                c.chunk = nullptr;
            else if (c.loops > 0)
                c.loops--;
        }
    }
}

void mix(void*, Uint8* stream, int len)
{
    memset(stream, 0, (size_t)len);
    if (music_hook)
        music_hook(music_hook_arg, stream, len);
    Sint16* out = (Sint16*)stream;
    int samples = len / (int)sizeof(Sint16);
    for (Channel& c : channels)
        if (c.chunk)
            add_channel(c, out, samples);
    for (int i = 0; i < samples; i++)
        peak_level = std::max(peak_level, std::abs((int)out[i]));
}

// Emscripten's SDL_RWFromMem hands out a handle to a record on its JS side;
// the memory it stands for is read back from there.
EM_JS(Uint8*, memory_behind_handle, (SDL_RWops* handle, int* size), {
    var r = SDL.rwops[handle];
    if (!r || r.bytes === undefined)
        return 0;
    HEAP32[size >> 2] = r.count;
    return r.bytes;
});

Uint32 read_le(const Uint8* p, int bytes)
{
    Uint32 v = 0;
    for (int i = bytes - 1; i >= 0; i--)
        v = v << 8 | p[i];
    return v;
}

// A PCM WAV (8 or 16 bits, mono or stereo, any rate) converted to the
// device's format: signed 16-bit, the device's rate and channel count.
Mix_Chunk* decode_wav(const Uint8* data, int size)
{
    if (size < 12 || memcmp(data, "RIFF", 4) != 0 || memcmp(data + 8, "WAVE", 4) != 0)
        return nullptr;
    int rate = 0, source_channels = 0, bits = 0;
    const Uint8* pcm = nullptr;
    Uint32 pcm_bytes = 0;
    for (int p = 12; p + 8 <= size;) {
        Uint32 chunk_size = read_le(data + p + 4, 4);
        const Uint8* body = data + p + 8;
        Uint32 room = (Uint32)(size - p - 8);
        if (memcmp(data + p, "fmt ", 4) == 0 && chunk_size >= 16 && chunk_size <= room) {
            if (read_le(body, 2) != 1)
                return nullptr;   // not plain PCM
            source_channels = (int)read_le(body + 2, 2);
            rate = (int)read_le(body + 4, 4);
            bits = (int)read_le(body + 14, 2);
        } else if (memcmp(data + p, "data", 4) == 0) {
            pcm = body;
            pcm_bytes = std::min(chunk_size, room);
            break;
        }
        if (chunk_size > room)
            return nullptr;
        p += 8 + (int)chunk_size + (int)(chunk_size & 1);
    }
    if (!pcm || rate <= 0 || (bits != 8 && bits != 16) || source_channels < 1 || source_channels > 2)
        return nullptr;
    const int frame_bytes = source_channels * bits / 8;
    const Uint32 source_frames = pcm_bytes / (Uint32)frame_bytes;
    const Uint32 frames = (Uint32)((Uint64)source_frames * (Uint64)device.freq / (Uint64)rate);
    const int out_channels = device.channels;
    auto* out = (Sint16*)malloc((size_t)frames * (size_t)out_channels * sizeof(Sint16) + 1);
    if (!out)
        return nullptr;
    auto sample = [&](Uint32 frame, int channel) -> int {
        const Uint8* s = pcm + frame * (Uint32)frame_bytes + channel * (bits / 8);
        return bits == 8 ? (s[0] - 128) << 8 : (Sint16)read_le(s, 2);
    };
    for (Uint32 f = 0; f < frames; f++) {
        Uint32 from = (Uint32)((Uint64)f * (Uint64)rate / (Uint64)device.freq);
        int l = sample(from, 0);
        int r = source_channels == 2 ? sample(from, 1) : l;
        if (out_channels == 1) {
            out[f] = (Sint16)((l + r) / 2);
        } else {
            out[2 * f] = (Sint16)l;
            out[2 * f + 1] = (Sint16)r;
        }
    }
    auto* chunk = (Mix_Chunk*)calloc(1, sizeof(Mix_Chunk));
    if (!chunk) {
        free(out);
        return nullptr;
    }
    chunk->allocated = 1;
    chunk->abuf = (Uint8*)out;
    chunk->alen = frames * (Uint32)out_channels * (Uint32)sizeof(Sint16);
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

} // namespace

extern "C" {

// The loudest sample since the last call, 0..32767; reset by the call.
EMSCRIPTEN_KEEPALIVE int web_audio_peak()
{
    int level = peak_level;
    peak_level = 0;
    return level;
}

int Mix_OpenAudio(int frequency, Uint16 format, int channel_count, int chunksize)
{
    if (device_open)
        return 0;
    SDL_AudioSpec want{};
    want.freq = frequency;
    want.format = format;
    want.channels = (Uint8)channel_count;
    want.samples = (Uint16)chunksize;
    want.callback = mix;
    if (SDL_OpenAudio(&want, &device) < 0)
        return -1;
    if (device.format != AUDIO_S16SYS) {
        SDL_CloseAudio();
        SDL_SetError("the browser offers no 16-bit audio");
        return -1;
    }
    device_open = true;
    channels.assign(MIX_CHANNELS, Channel{});
    SDL_PauseAudio(0);
    return 0;
}

void Mix_CloseAudio()
{
    if (!device_open)
        return;
    SDL_CloseAudio();
    device_open = false;
    channels.clear();
    music_hook = nullptr;
    music_hook_arg = nullptr;
}

int Mix_QuerySpec(int* frequency, Uint16* format, int* channel_count)
{
    if (!device_open)
        return 0;
    if (frequency)
        *frequency = device.freq;
    if (format)
        *format = device.format;
    if (channel_count)
        *channel_count = device.channels;
    return 1;
}

int Mix_AllocateChannels(int count)
{
    if (count >= 0)
        channels.resize((size_t)count);
    return (int)channels.size();
}

int Mix_Volume(int channel, int volume)
{
    if (channel < 0) {
        int total = 0;
        for (Channel& c : channels) {
            total += c.volume;
            if (volume >= 0)
                c.volume = std::min(volume, MIX_MAX_VOLUME);
        }
        return channels.empty() ? 0 : total / (int)channels.size();
    }
    if (channel >= (int)channels.size())
        return 0;
    int previous = channels[channel].volume;
    if (volume >= 0)
        channels[channel].volume = std::min(volume, MIX_MAX_VOLUME);
    return previous;
}

int Mix_VolumeMusic(int volume)
{
    // Hooked music is not scaled (the module player has its own volume),
    // as with SDL_mixer on the desktop; the value is only kept.
    int previous = music_volume;
    if (volume >= 0)
        music_volume = std::min(volume, MIX_MAX_VOLUME);
    return previous;
}

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc)
{
    if (!src)
        return nullptr;
    int size = 0;
    const Uint8* data = memory_behind_handle(src, &size);
    Mix_Chunk* chunk = device_open && data ? decode_wav(data, size) : nullptr;
    if (freesrc)
        SDL_FreeRW(src);
    if (!chunk)
        SDL_SetError("unsupported or broken WAV");
    return chunk;
}

void Mix_FreeChunk(Mix_Chunk* chunk)
{
    if (!chunk)
        return;
    for (Channel& c : channels)
        if (c.chunk == chunk)
            c.chunk = nullptr;
    free(chunk->abuf);
    free(chunk);
}

int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int)
{
    if (!chunk || !device_open)
        return -1;
    if (channel < 0) {
        for (size_t i = 0; i < channels.size() && channel < 0; i++)
            if (!channels[i].chunk)
                channel = (int)i;
        if (channel < 0)
            return -1;
    }
    if (channel >= (int)channels.size())
        return -1;
    Channel& c = channels[channel];
    c.chunk = chunk;
    c.position = 0;
    c.loops = loops;
    return channel;
}

void Mix_HookMusic(void (*hook)(void*, Uint8*, int), void* arg)
{
    music_hook = hook;
    music_hook_arg = hook ? arg : nullptr;
}

void* Mix_GetMusicHookData()
{
    return music_hook_arg;
}

} // extern "C"
