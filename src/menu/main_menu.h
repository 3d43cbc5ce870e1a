// The title menu and the scroller along its bottom.
#pragma once

void main_menu();
// One frame of the wobbling scroller, shared with the highscore table.
void title_scroller();
// Sets `level` from `last_pw` when it is one of the playable passwords.
void continue_lookup();

// The scroller's line for the small font: 40 leading blanks, ends in '~'.
extern const char scroller_text[];
