/*
 * Turns a pasted level code into a one-level pack and keeps its name and the judge's verdict in
 * shared_level, which shared_level_lines reads back as start-screen text limited to what the small
 * font draws.
 */
#include "game/shared_level.h"

#include "core/game_state.h"
#include "data/settings.h"
#include "game/level_code.h"
#include "game/level_pack.h"

#include <cctype>

SharedLevel shared_level;
std::string (*shared_level_judge)(const std::vector<uint8_t>& vrl) = nullptr;

namespace {

constexpr size_t LINE_CHARS = 39;

// What the small font draws: capitals, digits and a few signs.
std::string drawable(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // Lower case becomes capitals and anything else undrawable a space, e.g. "Bob's_cave"
        // gives "BOB'S CAVE".
        char u = (char)toupper((unsigned char)c);
        bool ok = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || (u && std::string(" !,.+-:?()'").find(u) != std::string::npos);
        out += ok ? u : ' ';
    }
    return out.substr(0, LINE_CHARS);
}

} // namespace

bool shared_level_open(const std::string& text, std::string& error)
{
    LevelText level;
    // On a refused code nothing below runs, so shared_level keeps its previous state.
    if (!level_from_code_playable(level_code_from_paste(text), level, error))
        return false;
    level_pack_open_level("code-" + level_code_tag(level), level.vrl);
    settings_set_pack(level_pack_name().c_str());
    // A last_level of 1 caps the CONTINUE and password lookups at the pack's only level.
    game.last_level = 1;
    shared_level.active = true;
    shared_level.name = level.name;
    shared_level.verdict = shared_level_judge ? shared_level_judge(level.vrl) : "";
    return true;
}

std::vector<std::string> shared_level_lines()
{
    std::vector<std::string> lines;
    if (!shared_level.active)
        return lines;
    lines.push_back("A SHARED LEVEL:");
    lines.push_back(drawable(shared_level.name.empty() ? "(NO NAME)" : shared_level.name));
    if (!shared_level.verdict.empty())
        lines.push_back(drawable(shared_level.verdict));
    return lines;
}
