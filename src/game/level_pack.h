// A custom level pack, played in place of the built-in level sets: the text
// levels DIR/001.txt, 002.txt, ... of a folder, or the compiled levels
// vorp-001.vrl, ... of an archive made by zda-pack. Every level is read and
// checked when the pack opens, so a broken one stops the game before it
// starts instead of in the middle of play.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// At most one level per password.
constexpr int PACK_MAX_LEVELS = 64;

// Opens the pack at `path`; false with a message naming the file (and the
// line, for text levels) when it has no level or a broken one.
bool level_pack_open(const std::string& path, std::string& error);
// A pack of the one level `vrl` named `name`: a shared level played on its
// own, with highscores of its own.
void level_pack_open_level(const std::string& name, const std::vector<uint8_t>& vrl);
void level_pack_close();
bool level_pack_active();
int level_pack_count();
// The pack's file name without folder and extension: "mine" for
// "levels/mine/" or "mine.zda". Names its highscore and continue files.
const std::string& level_pack_name();
// The level-file bytes of level `level` (1-based), or null outside the pack.
const std::vector<uint8_t>* level_pack_level(int level);

// Why a level has no route, or "" when it has one or none was proven
// missing within a short look. The solver is not part of the game's own
// floors; the entry point that links it installs it here.
using LevelRouteCheck = std::string (*)(const std::vector<uint8_t>& level);
void level_pack_set_route_check(LevelRouteCheck check);

// One line for each level of the open pack that has no route, naming its
// file and the reason; empty without a route check. A level with no route
// is still valid and still played: the player may know better, and the
// maker may want to try it.
std::vector<std::string> level_pack_routeless_levels();
