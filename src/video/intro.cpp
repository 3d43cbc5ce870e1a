// Stand-in: no intro yet.
#include "video/intro.h"

void intro_run() {}
