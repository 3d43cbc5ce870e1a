// The player's settings as one table: each row names its key in vorp.cfg,
// the variable it fills, the value it starts from, the range a file value
// must keep to, and what puts a change into effect. Loading, saving, RESET
// TO DEFAULT, the settings test and the fuzz target all read this table;
// data/settings.h only finds, reads and replaces the file's bytes.
#pragma once
#include <climits>

enum class SettingKind {
    NUMBER,         // a decimal number in lo..hi
    FLAG,           // one bit of `value`, written 1 or 0
    PASSWORD,       // last_pw: four bytes as they stand
    BINDINGS,       // j_<button>= and k_<button>= for every button
    DISPLAY_MODE,   // gfxmode: filter and window, read before the display starts
};

// `outside` of a NUMBER: a file value outside the range goes to its
// nearer end instead of to one fixed value.
constexpr int CLAMP = INT_MIN;

struct Setting {
    const char* key;   // as the file writes it, "=" included
    SettingKind kind;
    int* value;        // NUMBER, FLAG, DISPLAY_MODE (the filter)
    int start;         // before any file is read; for a FLAG 1 or 0
    int lo, hi;        // NUMBER: what a file may set
    int outside;       // NUMBER: what a file value outside lo..hi becomes
    int bit;           // FLAG
    bool menu_reset;   // RESET TO DEFAULT puts it back to `start`
    void (*apply)();   // makes a changed value heard or seen; null: nothing to do
};

extern const Setting settings_table[];
extern const int SETTINGS_TABLE_ROWS;

// Every row back to its start value, nothing applied (tests, fuzzing).
void settings_reset();
// The rows RESET TO DEFAULT covers back to their start, the volumes
// applied at once; the caller sets the new display mode.
void settings_reset_from_menu();

void settings_load_display();   // gfxmode only, before the display starts
void settings_load();           // everything else
void settings_save();
// The text settings_save writes (31 lines); returns its length.
int settings_text(char* out, int capacity);
