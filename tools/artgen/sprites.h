// Sprites and small pictures: the hero, the icon, the dimming pattern, the
// score box and the studio's intro pictures.
//
// Our studio is "Quabble Soft"; its mascot is Sage, an owl with a sprout.
// The credits name the same studio.
#pragma once
#include "canvas.h"
#include "params.h"

// Reads the hand-drawn sprites of sprites.txt; false (with a message) on a
// malformed file.
bool load_sprites(const std::string& path, const ArtParams& params);
Canvas sprite(const std::string& name);

// Four 16 x 16 facings in one row: down, up, left, right.
Canvas make_hero();
Canvas make_icon();
Canvas make_trans(const ArtParams& params);
Canvas make_scoreboard(const ArtParams& params);
Canvas make_sage(const ArtParams& params);
Canvas make_studio_lettering(const ArtParams& params);
