#include "icons.h"

#include "sprites.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Only whole-number enlargements keep pixel art sharp, so every size is
// the 16-pixel hero or its smoothed 32/64-pixel forms times an integer.
Canvas enlarged(const Canvas& c, int factor)
{
    return factor == 1 ? c : scale_nearest(c, factor);
}

void put_be32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    put_be32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put_be32(out, static_cast<uint32_t>(crc));
}

// The picture writers elsewhere make opaque RGB; an icon needs alpha.
bool write_rgba_png(const std::string& path, const Canvas& c)
{
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(c.w * 4 + 1) * c.h);
    for (int y = 0; y < c.h; y++) {
        raw.push_back(0);
        for (int x = 0; x < c.w; x++) {
            uint32_t p = get_px(c, x, y);
            bool clear = p == KEY;
            raw.push_back(clear ? 0 : static_cast<uint8_t>(p >> 16));
            raw.push_back(clear ? 0 : static_cast<uint8_t>(p >> 8));
            raw.push_back(clear ? 0 : static_cast<uint8_t>(p));
            raw.push_back(clear ? 0 : 255);
        }
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return false;
    packed.resize(packed_size);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put_be32(header, static_cast<uint32_t>(c.w));
    put_be32(header, static_cast<uint32_t>(c.h));
    header.insert(header.end(), {8, 6, 0, 0, 0});   // 8 bits, RGBA, deflate, no filter, no interlace
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", packed);
    put_chunk(out, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file.flush());
}

} // namespace

Canvas make_desktop_icon(int size)
{
    Canvas hero = sprite("hero_down");
    if (size % 64 == 0)
        return enlarged(scale_smooth2(scale_smooth2(hero)), size / 64);
    if (size % 32 == 0)
        return enlarged(scale_smooth2(hero), size / 32);
    return enlarged(hero, size / 16);
}

bool write_desktop_icons(const std::string& dir)
{
    for (int size : ICON_SIZES) {
        std::string sub = dir + "/" + std::to_string(size) + "x" + std::to_string(size);
        std::error_code ec;
        std::filesystem::create_directories(sub, ec);
        Canvas icon = make_desktop_icon(size);
        if (icon.w != size || icon.h != size || !write_rgba_png(sub + "/vorp.png", icon)) {
            fprintf(stderr, "vorp-artgen: cannot write the %d-pixel icon in %s\n", size, sub.c_str());
            return false;
        }
    }
    return true;
}
