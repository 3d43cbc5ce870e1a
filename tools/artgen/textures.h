// The background textures seen through the holes of the play-field.
#pragma once
#include "canvas.h"
#include "params.h"

// 32 columns x 4 rows of seamless 16 x 16 textures plus the 16 x 12
// scroller strip at (512, 0): 528 x 64.
Canvas make_texture_sheet(const ArtParams& params);
// One texture cell alone (column 0..31, row 0..3), as drawn in the sheet.
Canvas make_texture(const ArtParams& params, int column, int row);
