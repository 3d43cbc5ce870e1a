// Structural checks on sound and music entries before they reach the
// decoders. The WAV loader allocates what the header claims and the module
// player's format loaders read past short inputs, so an entry must prove
// its shape first. Free of SDL, so every audio back end can call them.
#pragma once
#include <cstddef>
#include <cstdint>

// The longest effect accepted, in seconds of sound: the game's own last
// about a second, and a header claiming hours would be decoded whole.
constexpr int WAV_MAX_SECONDS = 20;
// Sound and music entries are read no further than this: longer effects
// fail the check above and the game's modules are well below it.
constexpr int32_t AUDIO_MAX_ENTRY = 8 * 1024 * 1024;

// A RIFF/WAVE file with a PCM format chunk (1 or 2 channels, 8 or 16 bits,
// a sane rate and consistent block size) before a non-empty data chunk that
// lies inside the entry and lasts at most WAV_MAX_SECONDS.
bool wav_entry_fits(const uint8_t* bytes, size_t size);

// A tracker module of the one kind the game ships: 31 samples, a 4-, 6- or
// 8-channel tag at byte 1080, a song length of 1..128, and every pattern
// and every sample's data inside the entry; its opening bytes must not look
// like any other format the module player would try first.
bool module_entry_fits(const uint8_t* bytes, size_t size);

// The title field that opens a module: plain text or padding, and not
// opening like another format. The music generator checks its titles with
// this, so it never writes a module the game refuses.
constexpr size_t MODULE_TITLE_SIZE = 20;
bool module_title_fits(const uint8_t* title);
