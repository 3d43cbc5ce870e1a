// Shared set-up for the audio tests: the SDL audio subsystem on the dummy
// driver, and a scratch sound archive holding only hand-made modules.
#pragma once
#include "audio/audio.h"
#include "audio/mod_fixture.h"
#include "data/archive.h"
#include "data/archive_writer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>
#include <vector>

constexpr int TEST_MOD_ROWS = 8;
constexpr int HOOK_BYTES = 4096;

// Writes sfx.zda with the given entries into a fresh directory and points
// the archive reader at it.
inline std::string use_scratch_sfx_archive(const char* dir_name, const std::vector<ArchiveEntry>& entries)
{
    // One directory per process: ctest runs tests of this file side by side.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (std::string(dir_name) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string error;
    if (!entries.empty() && !archive_write((dir / "sfx.zda").string(), entries, error))
        ADD_FAILURE() << error;
    archive_close_all();
    archive_set_directory(dir.string().c_str());
    archive_open_all();
    return dir.string();
}

inline void use_build_archives()
{
    archive_close_all();
    archive_set_directory("./data");
    archive_open_all();
}

// One mixer callback as the mixer thread makes it: under the audio lock,
// with whatever module is hooked right now. Returns false when none is.
inline bool run_mixer_once(std::vector<uint8_t>& buffer)
{
    SDL_LockAudio();
    void* hooked = Mix_GetMusicHookData();
    if (hooked)
        music_hook(hooked, buffer.data(), (int)buffer.size());
    SDL_UnlockAudio();
    return hooked != nullptr;
}

// Mixer callbacks until the music stops by itself, up to `limit`.
inline int mixer_calls_until_silent(int limit)
{
    std::vector<uint8_t> buffer(HOOK_BYTES);
    int calls = 0;
    while (calls < limit && run_mixer_once(buffer))
        calls++;
    return calls;
}
