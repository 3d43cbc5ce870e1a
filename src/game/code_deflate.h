// The packing of level codes and links: raw deflate (no zlib header), which
// any inflater reads back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Appends `data` packed to `out`; false when packing failed.
bool code_deflate(const std::string& data, std::vector<uint8_t>& out);
