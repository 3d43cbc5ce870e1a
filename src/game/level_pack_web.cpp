// Custom level packs in the browser build: a page has no folders or files
// of the player's to open, so there is never a pack and the built-in sets
// are played. (The desktop side reads folders through <filesystem>, which
// would also double the size of the page.)
#include "game/level_pack.h"

bool level_pack_open(const std::string&, std::string& error)
{
    error = "custom level packs are played in the desktop game";
    return false;
}

void level_pack_close() {}

bool level_pack_active()
{
    return false;
}

int level_pack_count()
{
    return 0;
}

const std::string& level_pack_name()
{
    static const std::string none;
    return none;
}

const std::vector<uint8_t>* level_pack_level(int)
{
    return nullptr;
}

void level_pack_set_route_check(LevelRouteCheck) {}

std::vector<std::string> level_pack_routeless_levels()
{
    return {};
}
