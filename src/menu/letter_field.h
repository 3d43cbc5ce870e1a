// Editing rules shared by the fixed-length letter fields: the password
// entry and the highscore name.
#pragma once

// Backspace or Delete with the cursor at 0..length: the character before
// the cursor goes (at place 0 the one under it), the rest close up and the
// last place becomes a blank.
void delete_at_cursor(char* text, int length, int& cursor);

// Where the mouse may pick a letter: 15-pixel columns from `left`.
struct FieldArea {
    int left, right, top, bottom;
};
// A press inside the area moves the cursor to its column; on the column the
// cursor is already on it asks for a step instead. False for a press
// outside the area, which the screens take as confirming the entry.
bool click_field(const FieldArea& area, int x, int y, int& cursor, bool& click_step);
