// Level files for the command-line tools: the game's binary levels, or the
// text sources, which shortens the design loop.
#pragma once
#include <cstdint>
#include <vector>

// Reads PATH (a .txt source is turned into the binary form) into `vrl`.
// On failure prints "PATH: why" on standard error and returns false.
bool read_level_file(const char* path, std::vector<uint8_t>& vrl);
