// Editing rules shared by the fixed-length letter fields: the password
// entry and the highscore name.
#pragma once

// Backspace or Delete with the cursor at 0..length: the character before
// the cursor goes (at place 0 the one under it), the rest close up and the
// last place becomes a blank.
void delete_at_cursor(char* text, int length, int& cursor);

// One step of a held button, or of a click on the selected letter, in a
// field whose cursor runs over 0..length (length: right of the letters).
// Up and Down (or the click) turn the letter under the cursor through
// `step_letter`, which answers false for a letter that does not turn; Left
// and Right move the cursor. True when something changed, which the screens
// answer with a click and a fresh repeat delay.
bool field_key_step(char* text, int length, int& cursor, int held, bool click_step,
                    bool (*step_letter)(char& c, int direction));

// Where the mouse may pick a letter: 15-pixel columns from `left`.
struct FieldArea {
    int left, right, top, bottom;
};
// A press inside the area moves the cursor to its column; on the column the
// cursor is already on it asks for a step instead. False for a press
// outside the area, which the screens take as confirming the entry.
bool click_field(const FieldArea& area, int x, int y, int& cursor, bool& click_step);
