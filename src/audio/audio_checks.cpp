/*
 * Checks sound bytes before they reach the mixer's WAV loader or the module player. wav_entry_fits
 * walks the RIFF chunks after the 12-byte header, takes one plain PCM format chunk and stops at
 * the first data chunk, which must come after it, fit in the bytes and stay under WAV_MAX_SECONDS.
 * module_entry_fits takes four-, six- or eight-channel modules tagged at byte 1080 that carry no
 * other loader's signature, a printable title and a sane order list, and whose patterns and
 * samples fit in the bytes.
 */
#include "audio/audio_checks.h"

#include <cstring>

namespace {

uint32_t le32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

uint16_t le16(const uint8_t* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

uint16_t be16(const uint8_t* p)
{
    return (uint16_t)(p[0] << 8 | p[1]);
}

// Needs 16 bytes for the six fields, and block and byte rate must agree with the rest: stereo
// 16-bit at 22050 Hz needs block 4 and byte rate 88200. So neither can be zero when wav_entry_fits
// divides by them.
bool format_chunk_fits(const uint8_t* fmt, uint32_t length)
{
    if (length < 16)
        return false;
    constexpr uint16_t PCM = 1;
    uint16_t tag = le16(fmt);
    uint16_t channels = le16(fmt + 2);
    uint32_t rate = le32(fmt + 4);
    uint32_t byte_rate = le32(fmt + 8);
    uint16_t block = le16(fmt + 12);
    uint16_t bits = le16(fmt + 14);
    return tag == PCM && (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate >= 4000
           && rate <= 96000 && block == channels * bits / 8 && byte_rate == rate * block;
}

} // namespace

bool wav_entry_fits(const uint8_t* bytes, size_t size)
{
    if (!bytes || size < 12 || memcmp(bytes, "RIFF", 4) != 0 || memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    const uint8_t* fmt = nullptr;
    size_t at = 12;
    while (size - at >= 8) {
        const uint8_t* chunk = bytes + at;
        uint32_t length = le32(chunk + 4);
        size_t room = size - at - 8;
        if (memcmp(chunk, "data", 4) == 0) {
            if (!fmt || length == 0 || length > room)
                return false;
            uint32_t byte_rate = le32(fmt + 8);
            uint16_t block = le16(fmt + 12);
            // Only whole blocks, and whole seconds below the limit: 441000 bytes at 88200 a second
            // is 5. Bytes after this chunk are not looked at.
            return length % block == 0 && length / byte_rate < (uint32_t)WAV_MAX_SECONDS;
        }
        if (length > room)
            return false;
        if (memcmp(chunk, "fmt ", 4) == 0) {
            if (fmt || !format_chunk_fits(chunk + 8, length))
                return false;
            fmt = chunk + 8;
        }
        // Chunks are padded to an even length.
        at += 8 + (size_t)length + (length & 1);
        // Keeps at within size, so size - at cannot wrap. An odd-length last chunk that ends
        // exactly at size steps one past and is refused.
        if (at > size)
            return false;
    }
    return false;
}

namespace {

// Signatures the player's other loaders look for at the start (or at
// their own header offsets); a module must not be mistaken for them.
struct ForeignSignature {
    size_t at;
    const char* text;
};
// Offset-0 entries are matched against the title in module_title_fits, the others at their own
// offsets in module_entry_fits.
const ForeignSignature FOREIGN[] = {
    {0, "Extended Module"}, {0, "IMPM"}, {0, "MThd"}, {0, "RIFF"}, {0, "MMD"}, {0, "MTM"},
    {0, "DDMF"}, {0, "AMF"}, {0, "DMDL"}, {0, "DBM0"}, {0, "if"}, {0, "JN"}, {0, "FAR"},
    {0, "Extreme"}, {0, "AMShdr"}, {0, "OKTA"}, {0, "PSM"}, {0, "MT20"}, {0, "MAS_UTrack"},
    {0, "DSM"}, {0, "PP20"}, {0, "XPK"}, {0, "MMCMP"}, {0, "\x1f\x8b"}, {0, "PK"},
    {0, "\xc1\x83\x2a\x9e"}, {0, "ziRCON"}, {0, "\x1a\x45"}, {0, "MO3"}, {0, "GF1PATCH"},
    {0, "ABC"}, {0, "X:"}, {20, "!Scream!"}, {20, "BMOD2STM"}, {44, "SCRM"}, {44, "PTMF"},
};

} // namespace

bool module_title_fits(const uint8_t* title)
{
    for (const ForeignSignature& f : FOREIGN)
        if (f.at == 0 && memcmp(title, f.text, strlen(f.text)) == 0)
            return false;
    // The title is plain text or padding.
    for (size_t i = 0; i < MODULE_TITLE_SIZE; i++)
        if (title[i] != 0 && (title[i] < 32 || title[i] > 126))
            return false;
    return true;
}

bool module_entry_fits(const uint8_t* bytes, size_t size)
{
    constexpr size_t SAMPLE_HEADERS = MODULE_TITLE_SIZE, SAMPLE_HEADER = 30, SAMPLES = 31;
    constexpr size_t SONG_LENGTH = 950, ORDERS = 952, TAG = 1080, PATTERNS = 1084;
    // At least 1084 bytes puts every fixed offset read below inside the bytes, up to the tag at
    // 1080..1083.
    if (!bytes || size < PATTERNS)
        return false;
    for (const ForeignSignature& f : FOREIGN)
        if (f.at != 0 && memcmp(bytes + f.at, f.text, strlen(f.text)) == 0)
            return false;
    if (!module_title_fits(bytes))
        return false;
    int channels = 0;
    const uint8_t* tag = bytes + TAG;
    if (!memcmp(tag, "M.K.", 4) || !memcmp(tag, "M!K!", 4) || !memcmp(tag, "FLT4", 4) || !memcmp(tag, "4CHN", 4))
        channels = 4;
    else if (!memcmp(tag, "6CHN", 4))
        channels = 6;
    else if (!memcmp(tag, "8CHN", 4) || !memcmp(tag, "FLT8", 4))
        channels = 8;
    else
        return false;
    int song_length = bytes[SONG_LENGTH];
    if (song_length < 1 || song_length > 128)
        return false;
    int last_pattern = 0;
    // All 128 slots count, not only the first song_length: the highest pattern named anywhere sets
    // how many patterns must follow.
    for (size_t i = 0; i < 128; i++) {
        if (bytes[ORDERS + i] >= 100)
            return false;
        if (bytes[ORDERS + i] > last_pattern)
            last_pattern = bytes[ORDERS + i];
    }
    // Each pattern is 64 rows of one four-byte cell per channel: four channels with highest
    // pattern 2 need 1084 + 3 * 1024 = 4156 bytes before the samples.
    uint64_t need = PATTERNS + (uint64_t)(last_pattern + 1) * 64 * (uint64_t)channels * 4;
    for (size_t s = 0; s < SAMPLES; s++) {
        const uint8_t* h = bytes + SAMPLE_HEADERS + s * SAMPLE_HEADER;
        if (h[25] > 64)
            return false;
        need += 2 * (uint64_t)be16(h + 22);
    }
    return need <= size;
}
