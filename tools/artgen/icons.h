// The desktop icons: the hero of the game, drawn crisp at every size the
// icon theme asks for, on a transparent background.
#pragma once
#include "canvas.h"

#include <string>

// The sizes installed under share/icons/hicolor/<size>x<size>/apps/.
constexpr int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};

// The icon at `size` pixels (one of ICON_SIZES); KEY marks transparency.
Canvas make_desktop_icon(int size);

// Writes DIR/<size>x<size>/vorp.png for every size as RGBA PNG. The sprites
// must be loaded. False (after a message) when a file cannot be written.
bool write_desktop_icons(const std::string& dir);

// The sizes a web app manifest names, for home screens and splash screens.
constexpr int WEB_ICON_SIZES[] = {192, 512};

// Writes DIR/icon-<size>.png for every web size as RGBA PNG. The sprites
// must be loaded. False (after a message) when a file cannot be written.
bool write_web_icons(const std::string& dir);
