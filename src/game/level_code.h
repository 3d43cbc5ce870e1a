// Level codes: a whole level, name included, as one short line of
// letters, digits, '-' and '_' that survives chat programs and URLs.
//
// The bytes behind the code (base64url without padding):
//   byte 0      format version (LEVEL_CODE_VERSION)
//   bytes 1..4  CRC-32 of the level data below, big-endian
//   then        the level data, raw deflate: the name, a newline, and the
//               grid rows in the legend characters of level_text.h with
//               trailing holes dropped, one newline between rows, trailing
//               empty rows dropped
// A level of a text file thus travels exactly: text -> code -> text gives
// the same name and the same level-file bytes.
#pragma once
#include "game/level_text.h"

#include <string>

constexpr int LEVEL_CODE_VERSION = 1;
// Longest name a code carries, in bytes; the game shows far fewer.
constexpr int LEVEL_CODE_NAME_MAX = 64;

// The code of a level; false with the reason when the level has a cell
// the legend has no character for, or a name too long or with control
// characters in it.
bool level_to_code(const LevelText& level, std::string& code, std::string& error);

// The level behind a code. False with a message saying what is wrong and
// at which character of the code (1-based) for a code that is damaged,
// cut short, of another format version or whose grid breaks the format.
// A level that reads but cannot be played is not refused here; see
// level_code_playable.
bool level_from_code(const std::string& code, LevelText& out, std::string& error);

// level_from_code, and the level must also be playable (one start, sound
// teleports and arrows, as level_check.h has it); the message then names
// the problem and its cell.
bool level_from_code_playable(const std::string& code, LevelText& out, std::string& error);

// A short file-name-safe tag for a level (8 hex digits of the checksum its
// code carries), to name the highscores of a shared level. The same level
// has the same tag whatever code it came from.
std::string level_code_tag(const LevelText& level);

// Cuts a code out of what a player may paste: a whole link ("...#level=CODE"),
// "level=CODE", or the code with blanks around it.
std::string level_code_from_paste(const std::string& text);

// Any text packed the way a code packs its level (raw deflate, base64url),
// for what else travels in links (a replay). No version or checksum: the
// text carries its own.
std::string link_pack(const std::string& text);
// False with a message naming the character for a damaged or cut link, or
// one that unpacks to more than `max_size` bytes.
bool link_unpack(const std::string& link, size_t max_size, std::string& text, std::string& error);
