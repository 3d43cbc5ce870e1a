/*
 * Editing steps both letter-entry screens share: delete with closing up, mouse picks by column,
 * and one held-button step per call on caller-owned text, length and cursor.
 */
#include "menu/letter_field.h"

#include "platform/input.h"

namespace {

constexpr int COLUMN_WIDTH = 15;

void remove_char(char* text, int length, int from)
{
    for (int i = from; i < length - 1; i++)
        text[i] = text[i + 1];
    text[length - 1] = ' ';
}

} // namespace

// With "ABCD" and the cursor at 2, 'B' goes, giving "ACD " and cursor 1; at the right end the last
// letter is blanked instead.
void delete_at_cursor(char* text, int length, int& cursor)
{
    if (cursor == length) {
        text[length - 1] = ' ';
        cursor = length - 1;
    } else if (cursor > 0) {
        remove_char(text, length, cursor - 1);
        cursor--;
    } else {
        remove_char(text, length, 0);
    }
}

bool click_field(const FieldArea& area, int x, int y, int& cursor, bool& click_step)
{
    if (x < area.left || x > area.right || y < area.top || y > area.bottom)
        return false;
    // Bounds are inclusive; a press at x 150 in an area from 115 falls in column (150 - 115) / 15
    // = 2.
    int column = (x - area.left) / COLUMN_WIDTH;
    if (column == cursor)
        click_step = true;
    else
        cursor = column;
    return true;
}

bool field_key_step(char* text, int length, int& cursor, int held, bool click_step,
                    bool (*step_letter)(char& c, int direction))
{
    // One action per call, tested Up, then Down or click, then Left, then Right; Left and Right
    // report a change even at the ends, where the cursor stays.
    bool on_letter = cursor < length;
    if ((held & BUTTON_UP) && on_letter)
        return step_letter(text[cursor], -1);
    if (((held & BUTTON_DOWN) || click_step) && on_letter)
        return step_letter(text[cursor], 1);
    if (held & BUTTON_LEFT) {
        cursor = cursor > 0 ? cursor - 1 : 0;
        return true;
    }
    if (held & BUTTON_RIGHT) {
        cursor = cursor < length ? cursor + 1 : length;
        return true;
    }
    return false;
}
