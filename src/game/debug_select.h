// The "-debug" level select shown before every level.
#pragma once

void debug_level_select();
