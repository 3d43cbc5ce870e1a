// The credits that scroll over the title picture at start-up.
#pragma once

void credits_scroll();
