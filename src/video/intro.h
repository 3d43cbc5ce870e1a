// The studio logo sequence at start-up.
#pragma once

void intro_run();
