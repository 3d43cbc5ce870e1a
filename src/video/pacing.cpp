// Stand-in pacing: a flat 33 ms sleep per frame.
#include "video/input.h"
#include "video/platform.h"

void pacing_reset() {}
void pacing_end_frame() { plat_sleep_us(33000); }
