// Plays one loaded level from its start screen to one of its ends.
#pragma once

void run_level();
