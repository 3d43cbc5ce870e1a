// The text form of the sound effects (assets/sfx/effects.txt):
//   effect NAME [level=L]
//   voice KEY=VALUE ...      one or more per effect
// '#' starts a comment.
#pragma once
#include "synth.h"

#include <string>
#include <vector>

// Appends the effects of `text`; false with a "line N: ..." message.
bool parse_effects(const std::string& text, std::vector<Effect>& effects, std::string& error);
