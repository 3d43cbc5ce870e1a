// Reading a whole small file with a bound: every reader of a player's or a
// designer's file (levels, pack entries, the editor's file, settings,
// highscores, the tools' input) goes through here, so a file far larger
// than its format allows is refused before a byte of it is read, and a
// FIFO or a device given in place of a file is refused at once instead of
// blocking the game.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// Bounds that fit each format, all generous.
// A level text is a few hundred bytes and a compiled level 3840; the same
// bound holds for a level in a pack and for the editor's file.
constexpr size_t LEVEL_FILE_LIMIT = 64 * 1024;
// vorp.cfg and vorp-<pack>.cfg: 31 short lines, hand edits included.
constexpr size_t SETTINGS_FILE_LIMIT = 64 * 1024;
// vorp.hi is exactly 66 bytes; a file of any other size is ignored anyway.
constexpr size_t HIGHSCORE_FILE_LIMIT = 1024;
// vorp-sim's input: one short JSON object per frame; the longest level
// (99 s plus 999 bonus seconds at 30 frames a second) needs under 2 MiB.
constexpr size_t SIM_INPUT_LIMIT = 4 * 1024 * 1024;
// A replay is vorp-sim's input with a short head: the same bound.
constexpr size_t REPLAY_FILE_LIMIT = SIM_INPUT_LIMIT;

// Reads the regular file `path` whole into `bytes`. A file larger than
// `limit` bytes is refused from its size alone, before anything is read
// (and should it grow while being read, reading stops one byte past the
// bound): `error` then says "PATH: too large for KIND (N bytes; the limit
// is L)". Anything but a regular file is refused without waiting ("PATH:
// cannot read (not a regular file)"), as is a file that cannot be opened
// or read ("PATH: cannot read (REASON)"); errno is ENOENT right after the
// call when the file does not exist. An empty file is read as empty.
bool read_file_bounded(const std::string& path, size_t limit, const char* kind, std::string& bytes,
                       std::string& error);

// Opens the regular file `path` for reading without ever blocking on a
// FIFO or a device, which are refused like a missing file (with the reason
// in `error`, as above). The caller closes the file.
FILE* open_regular_file(const std::string& path, std::string& error);

// "64 KiB", "4 MiB" or "1000 bytes": a limit as the messages give it.
std::string size_text(size_t bytes);
