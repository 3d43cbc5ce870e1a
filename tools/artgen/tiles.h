// The three tile sheets: 9 x 4 cells of 16 x 16.
#pragma once
#include "canvas.h"
#include "params.h"

// `look` names a [section] of themes.txt: tiles1, tiles2 or tiles0; `hero`
// is the hero's row of facings, for the end of the fall.
Canvas make_tile_sheet(const ArtParams& params, const std::string& look, const Canvas& hero);
