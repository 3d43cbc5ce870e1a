// Stand-in: no credits yet.
#include "menu/credits.h"

void credits_scroll() {}
