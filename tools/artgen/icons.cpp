#include "icons.h"

#include "sprites.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Only whole-number enlargements keep pixel art sharp, so every size is
// the 16-pixel hero or its smoothed 32/64-pixel forms times an integer.
Canvas enlarged(const Canvas& c, int factor)
{
    return factor == 1 ? c : scale_nearest(c, factor);
}

// The picture writer makes opaque RGB; an icon needs its alpha channel.
bool write_rgba_png(const std::string& path, const Canvas& c)
{
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(c.w) * c.h * 4);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            uint32_t p = get_px(c, x, y);
            bool clear = p == KEY;
            rgba.push_back(clear ? 0 : static_cast<uint8_t>(p >> 16));
            rgba.push_back(clear ? 0 : static_cast<uint8_t>(p >> 8));
            rgba.push_back(clear ? 0 : static_cast<uint8_t>(p));
            rgba.push_back(clear ? 0 : 255);
        }
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(c.w);
    image.height = static_cast<png_uint_32>(c.h);
    image.format = PNG_FORMAT_RGBA;
    bool written = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written;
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
