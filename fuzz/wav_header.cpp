// The effect check, and the mixer's WAV loader behind it.
#include "audio/audio_checks.h"
#include "fuzz_check.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_AUDIO) < 0 || Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 2048) < 0)
        abort();
    SDL_PauseAudio(1);
    // The mixer thread must be gone before the libraries unload at exit.
    atexit([] {
        Mix_CloseAudio();
        SDL_Quit();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!wav_entry_fits(data, size))
        return 0;
    SDL_RWops* stream = SDL_RWFromConstMem(data, (int)size);
    Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (chunk) {
        // Converted to 22050 Hz stereo 16-bit: four bytes a frame.
        FUZZ_REQUIRE(chunk->alen <= (Uint32)(WAV_MAX_SECONDS + 1) * 22050 * 4, "effect longer than allowed");
        Mix_FreeChunk(chunk);
    }
    return 0;
}
