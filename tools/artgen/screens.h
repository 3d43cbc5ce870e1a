// The five full-screen pictures of one picture set.
#pragma once
#include "canvas.h"
#include "params.h"

struct ScreenSet {
    Canvas title, letsgo, gameover, paused, top;
};

// `set` 0..2 picks [screen0..2] of themes.txt; `tiles` is the tile sheet
// whose tiles decorate the scenes, `hero` the hero sheet.
ScreenSet make_screen_set(const ArtParams& params, int set, const Canvas& tiles, const Canvas& hero);
