#include "video/picture_check.h"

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

} // namespace

// The largest picture each entry may hold: the size its drawing code uses
// (smaller ones are clipped when drawn). Anything bigger is taken for a
// broken entry before the decoder allocates room for it.
PictureSize picture_size_limit(const char* entry)
{
    struct Limit {
        const char* prefix;
        PictureSize size;
    };
    static const Limit limits[] = {
        {"vorp-gameover", {320, 240}}, {"vorp-letsgo", {320, 240}}, {"vorp-title", {320, 240}},
        {"vorp-paused", {320, 240}},   {"vorp-top", {320, 48}},     {"scrbrd", {104, 24}},
        {"trans16x16", {16, 16}},      {"vorp-tiles-", {256, 256}}, {"vorp-texturen", {1024, 256}},
        // Fonts: one glyph per character code from the space on.
        {"fontbig", {32, 224 * 32}},   {"fontmedium", {16, 224 * 16}}, {"fontsmall", {224 * 8, 8}},
        {"vorp-anim", {1024, 16}},     {"icon", {256, 256}},
        // The intro logos share the black screen.
        {"qs-", {320, 240}},
    };
    for (const Limit& l : limits)
        if (strncmp(entry, l.prefix, strlen(l.prefix)) == 0)
            return l.size;
    return {320, 240};
}

bool bmp_header_fits(const uint8_t* bytes, size_t size, int max_w, int max_h)
{
    constexpr size_t FILE_HEADER = 14;
    constexpr size_t INFO_HEADER = 40;
    if (size < FILE_HEADER + INFO_HEADER || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    uint32_t pixels_at = le32(bytes + 10);
    uint32_t info_size = le32(bytes + 14);
    if (info_size < INFO_HEADER || info_size > 256 || FILE_HEADER + info_size > size)
        return false;
    int32_t width = (int32_t)le32(bytes + 18);
    int32_t height = (int32_t)le32(bytes + 22);
    // A negative height means rows stored top-down; INT32_MIN has no size.
    if (height == INT32_MIN)
        return false;
    int64_t rows = height < 0 ? -(int64_t)height : height;
    if (width < 1 || width > max_w || rows < 1 || rows > max_h)
        return false;
    int bits = le16(bytes + 28);
    uint32_t compression = le32(bytes + 30);
    if (le16(bytes + 26) != 1)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // Plain rows, or 16/32-bit rows with colour masks; no run-length forms,
    // whose decoded size the header does not bound.
    constexpr uint32_t PLAIN = 0, MASKS = 3;
    if (compression != PLAIN && !(compression == MASKS && (bits == 16 || bits == 32)))
        return false;
    if (bits <= 8 && le32(bytes + 46) > (1u << bits))
        return false;
    uint64_t stride = ((uint64_t)width * (uint64_t)bits + 31) / 32 * 4;
    return pixels_at >= FILE_HEADER + info_size && (uint64_t)pixels_at + stride * (uint64_t)rows <= size;
}

