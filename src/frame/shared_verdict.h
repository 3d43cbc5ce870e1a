// The solver's verdict on a shared level as one start-screen line; the
// entry points hand it to shared_level_judge (game/shared_level.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

std::string shared_level_verdict(const std::vector<uint8_t>& vrl);
