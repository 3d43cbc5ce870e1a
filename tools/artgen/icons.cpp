/*
 * Builds the game's desktop and web icons from the hero_down sprite, enlarging it by Scale2x steps
 * and whole-number factors. Each icon is written as an RGBA PNG in which KEY becomes transparent.
 */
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
    // Sizes divisible by 64 take two smoothing steps and those divisible by 32 take one. So 256
    // becomes two doublings times 4, while 48 falls through to a plain factor of 3.
    if (size % 64 == 0)
        return enlarged(scale_smooth2(scale_smooth2(hero)), size / 64);
    if (size % 32 == 0)
        return enlarged(scale_smooth2(hero), size / 32);
    return enlarged(hero, size / 16);
}

namespace {

bool write_icon(int size, const std::string& dir, const std::string& name)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    Canvas icon = make_desktop_icon(size);
    // The size check catches any sprite or size for which the scaling does not land exactly on
    // `size`. A failed create_directories shows up here as a failed write.
    if (icon.w != size || icon.h != size || !write_png(dir + "/" + name, icon, true)) {
        fprintf(stderr, "vorp-artgen: cannot write the %d-pixel icon in %s\n", size, dir.c_str());
        return false;
    }
    return true;
}

} // namespace

bool write_desktop_icons(const std::string& dir)
{
    for (int size : ICON_SIZES)
        if (!write_icon(size, dir + "/" + std::to_string(size) + "x" + std::to_string(size), "vorp.png"))
            return false;
    return true;
}

bool write_web_icons(const std::string& dir)
{
    for (int size : WEB_ICON_SIZES)
        if (!write_icon(size, dir, "icon-" + std::to_string(size) + ".png"))
            return false;
    return true;
}
