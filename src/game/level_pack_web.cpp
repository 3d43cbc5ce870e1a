// Custom level packs in the browser build: a page has no folders or files
// of the player's to open, so the only pack is the one level of a shared
// link. (The desktop side reads folders through <filesystem>, which would
// also double the size of the page.)
#include "game/level_pack.h"

namespace {

bool active = false;
std::string pack_name;
std::vector<uint8_t> pack_level;

} // namespace

bool level_pack_open(const std::string&, std::string& error)
{
    error = "custom level packs are played in the desktop game";
    return false;
}

void level_pack_open_level(const std::string& name, const std::vector<uint8_t>& vrl)
{
    pack_name = name;
    pack_level = vrl;
    active = true;
}

void level_pack_close()
{
    active = false;
    pack_name.clear();
    pack_level.clear();
}

bool level_pack_active()
{
    return active;
}

int level_pack_count()
{
    return active ? 1 : 0;
}

const std::string& level_pack_name()
{
    return pack_name;
}

const std::vector<uint8_t>* level_pack_level(int level)
{
    return active && level == 1 ? &pack_level : nullptr;
}

void level_pack_set_route_check(LevelRouteCheck) {}

std::vector<std::string> level_pack_routeless_levels()
{
    return {};
}
