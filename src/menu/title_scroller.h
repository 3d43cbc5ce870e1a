// The wobbling scroller along the bottom of the title menu and the
// highscore table.
#pragma once

// One frame of the scroller, drawn over the screen's bottom rows.
void title_scroller();

// The scroller's line for the small font: 40 leading blanks, ends in '~'.
extern const char scroller_text[];
