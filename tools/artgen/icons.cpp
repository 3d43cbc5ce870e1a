#include "icons.h"

#include "sprites.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// Only whole-number enlargements keep pixel art sharp, so every size is
// the 16-pixel hero or its smoothed 32/64-pixel forms times an integer.
Canvas enlarged(const Canvas& c, int factor)
{
    return factor == 1 ? c : scale_nearest(c, factor);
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
        if (icon.w != size || icon.h != size || !write_png(sub + "/vorp.png", icon, true)) {
            fprintf(stderr, "vorp-artgen: cannot write the %d-pixel icon in %s\n", size, sub.c_str());
            return false;
        }
    }
    return true;
}
