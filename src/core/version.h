// The game's version, for --version and the window title. CMakeLists.txt
// writes it once and hands it to every build as VORP_VERSION_TEXT.
#pragma once

constexpr const char* VORP_VERSION = VORP_VERSION_TEXT;
