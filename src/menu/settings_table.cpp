// vorp.cfg: the player's volumes, picture set, last password, bindings,
// module-player quality and display mode. The reader searches the raw text
// for each key instead of parsing lines, so hand-edited files with lines in
// any order, extra text or comments still load. The table's order is the
// order the file is written in.
#include "menu/settings_table.h"

#include "audio/audio.h"
#include "core/game_state.h"
#include "data/file_read.h"
#include "data/settings.h"
#include "platform/input.h"
#include "video/display.h"
#include "video/pictures.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The display is always 16 bits per pixel; the saved mode keeps a bit for
// other depths all the same, so older files keep their meaning.
constexpr int COLOUR_DEPTH = 16;
// What a first run gets: full screen, doubled through SIMPLE. The table's
// start (no filter, full screen) is what RESET TO DEFAULT gives.
constexpr int FIRST_RUN_FILTER = 1;
constexpr int FIRST_RUN_FULL_SCREEN = 2;
constexpr int START_FULL_SCREEN = 1;
// No key other than a binding may start within this many bytes of the end.
constexpr int KEY_TAIL = 11;

void apply_music_volume() { music_set_volume(mus_volume); }
void apply_effects_volume() { sound_set_volume(sfx_volume); }

// The main set's last password, kept aside while a pack's is in use.
char main_last_pw[5] = "AAAA";

// Binding names in the order the file lists them, with their table index.
struct BindingKey {
    const char* name;
    int index;
};
const BindingKey BINDING_KEYS[BIND_COUNT] = {
    {"pause", BIND_PAUSE}, {"start", BIND_START}, {"select", BIND_SELECT}, {"up", BIND_UP},
    {"down", BIND_DOWN},   {"left", BIND_LEFT},   {"right", BIND_RIGHT},
};

} // namespace

using K = SettingKind;
// clang-format off
const Setting settings_table[] = {
    // key                        kind             value              start lo  hi   outside bit menu   apply
    {"mus_volume=",              K::NUMBER,       &mus_volume,        100, 0,  100, 100,    0, true,  apply_music_volume},
    {"sfx_volume=",              K::NUMBER,       &sfx_volume,        80,  0,  100, 100,    0, true,  apply_effects_volume},
    // Only sets 0..2 exist; anything else would load no title picture.
    {"gfx_scheme=",              K::NUMBER,       &gfx_scheme,        0,   0,  2,   0,      0, false, nullptr},
    {"last_pw=",                 K::PASSWORD,     nullptr,            0,   0,  0,   0,      0, false, nullptr},
    {"",                         K::BINDINGS,     nullptr,            0,   0,  0,   0,      0, true,  nullptr},
    {"mpFlagsOVERSAMPLING=",     K::FLAG,         &mpFlags,           1,   0,  0,   0,      1, false, nullptr},
    {"mpResamplingMode=",        K::NUMBER,       &mpResamplingMode,  1,   0,  3,   1,      0, false, nullptr},
    {"mpFlagsNOISE_REDUCTION=",  K::FLAG,         &mpFlags,           1,   0,  0,   0,      2, false, nullptr},
    {"mpFlagsREVERB=",           K::FLAG,         &mpFlags,           0,   0,  0,   0,      4, false, nullptr},
    {"mpReverbDepth=",           K::NUMBER,       &mpReverbDepth,     0,   0,  100, CLAMP,  0, false, nullptr},
    {"mpReverbDelay=",           K::NUMBER,       &mpReverbDelay,     0,   40, 200, CLAMP,  0, false, nullptr},
    {"mpFlagsMEGABASS=",         K::FLAG,         &mpFlags,           0,   0,  0,   0,      8, false, nullptr},
    {"mpBassAmount=",            K::NUMBER,       &mpBassAmount,      0,   0,  100, CLAMP,  0, false, nullptr},
    {"mpBassRange=",             K::NUMBER,       &mpBassRange,       0,   10, 100, CLAMP,  0, false, nullptr},
    {"mpFlagsSURROUND=",         K::FLAG,         &mpFlags,           0,   0,  0,   0,      16, false, nullptr},
    {"mpSurroundDepth=",         K::NUMBER,       &mpSurroundDepth,   0,   0,  100, CLAMP,  0, false, nullptr},
    {"mpSurroundDelay=",         K::NUMBER,       &mpSurroundDelay,   0,   5,  40,  CLAMP,  0, false, nullptr},
    // The filter; the window comes with it. Set by the caller of a reset,
    // which opens the new mode.
    {"gfxmode=",                 K::DISPLAY_MODE, &filter_index,      0,   0,  FILTER_COUNT - 1, 0, 0, true, nullptr},
};
// clang-format on
const int SETTINGS_TABLE_ROWS = (int)(sizeof settings_table / sizeof settings_table[0]);

namespace {

void set_flag(const Setting& s, bool on)
{
    if (on)
        *s.value |= s.bit;
    else
        *s.value &= ~s.bit;
}

void restore_start(const Setting& s)
{
    switch (s.kind) {
    case K::NUMBER:
        *s.value = s.start;
        break;
    case K::FLAG:
        set_flag(s, s.start == 1);
        break;
    case K::PASSWORD:
        memcpy(last_pw, "AAAA", 5);
        break;
    case K::BINDINGS:
        input_defaults();
        break;
    case K::DISPLAY_MODE:
        *s.value = s.start;
        full_screen = START_FULL_SCREEN;
        break;
    }
}

// Both bindings of one button: the keyboard one may be a lower-case letter
// instead of a number. The value must not start at the file's last byte.
void read_binding(const unsigned char* buf, int size, const BindingKey& b)
{
    char key_text[16];
    char joy_text[16];
    snprintf(key_text, sizeof key_text, "k_%s=", b.name);
    snprintf(joy_text, sizeof joy_text, "j_%s=", b.name);
    int len = (int)strlen(key_text);
    int key = -1;
    int joy = -1;
    for (int p = 0; p <= size - len - 2 && !(key >= 0 && joy >= 0); p++) {
        // Twenty keys are looked for at every byte; the first letter
        // settles most bytes without a call.
        if (buf[p] != 'k' && buf[p] != 'j')
            continue;
        if (memcmp(buf + p, key_text, len) == 0) {
            unsigned char next = buf[p + len];
            key = next >= 'a' && next <= 'z' ? next : settings_read_int(buf + p + len);
        } else if (memcmp(buf + p, joy_text, len) == 0) {
            joy = settings_read_int(buf + p + len);
        }
    }
    // A key code past the library's key table would index beyond the
    // keyboard state; only a hand edit makes one, and it is ignored.
    if (key >= 0 && key < SDLK_LAST)
        key_binding[b.index] = key;
    if (joy >= 0)
        joy_binding[b.index] = joy;
}

// Applies the one row, if any, whose key starts at `p`. Bindings and the
// display mode have readers of their own.
void read_key_at(const unsigned char* buf, int size, int p)
{
    for (int i = 0; i < SETTINGS_TABLE_ROWS; i++) {
        const Setting& s = settings_table[i];
        if (s.kind == K::BINDINGS || s.kind == K::DISPLAY_MODE)
            continue;
        int len = (int)strlen(s.key);
        if (!settings_key_at(buf, size, p, s.key, len))
            continue;
        if (s.kind == K::PASSWORD) {
            // Four bytes, whatever they are, but never past the file's end.
            int start = p + len;
            int n = size - start < 4 ? size - start : 4;
            memcpy(last_pw, buf + start, n);
        } else if (s.kind == K::FLAG) {
            set_flag(s, settings_read_int(buf + p + len) == 1);
        } else {
            int v = settings_read_int(buf + p + len);
            if (v < s.lo || v > s.hi)
                v = s.outside != CLAMP ? s.outside : v < s.lo ? s.lo : s.hi;
            *s.value = v;
        }
        return;
    }
}

// The pack's own continue level: "last_pw=XXXX" in vorp-<pack>.cfg.
void load_pack_password()
{
    memcpy(main_last_pw, last_pw, sizeof main_last_pw);
    memcpy(last_pw, "AAAA", 5);
    int size = 0;
    unsigned char* buf = read_whole_file(pack_file_path("cfg"), SETTINGS_FILE_LIMIT, "a settings file", &size);
    if (!buf)
        return;
    const unsigned char* at = (const unsigned char*)strstr((const char*)buf, "last_pw=");
    if (at && at + 8 + 4 <= buf + size)
        memcpy(last_pw, at + 8, 4);
    free(buf);
}

bool playing_pack()
{
    return pack_file_path("cfg") != nullptr;
}

} // namespace

void settings_reset()
{
    for (int i = 0; i < SETTINGS_TABLE_ROWS; i++)
        restore_start(settings_table[i]);
}

void settings_reset_from_menu()
{
    for (int i = 0; i < SETTINGS_TABLE_ROWS; i++) {
        const Setting& s = settings_table[i];
        if (!s.menu_reset)
            continue;
        restore_start(s);
        // The player hears the reset at once, as with the volume rows.
        if (s.apply)
            s.apply();
    }
}

void settings_load_display()
{
    filter_index = FIRST_RUN_FILTER;
    full_screen = FIRST_RUN_FULL_SCREEN;
    int size = 0;
    unsigned char* buf = read_whole_file(settings_path("vorp", "cfg"), SETTINGS_FILE_LIMIT, "a settings file", &size);
    if (!buf)
        return;
    const char* key = "gfxmode=";
    for (int p = 0; p + 8 <= size; p++) {
        if (!settings_key_at(buf, size, p, key, 8))
            continue;
        int v = settings_read_int(buf + p + 8);
        int filter = v >> 2;
        // A filter number no build knows (a hand edit) would leave the
        // window without a picture; such a mode counts as no mode at all.
        if (filter >= 0 && filter < FILTER_COUNT) {
            filter_index = filter;
            full_screen = (v & 1) ? 0 : filter == 0 ? 1 : 2;
        }
        break;
    }
    free(buf);
}

void settings_load()
{
    int size = 0;
    unsigned char* buf = read_whole_file(settings_path("vorp", "cfg"), SETTINGS_FILE_LIMIT, "a settings file", &size);
    if (buf) {
        for (const BindingKey& b : BINDING_KEYS)
            read_binding(buf, size, b);
        for (int p = 0; p <= size - KEY_TAIL; p++)
            read_key_at(buf, size, p);
        free(buf);
    }
    if (playing_pack())
        load_pack_password();
}

int settings_text(char* out, int capacity)
{
    int n = 0;
    auto put = [&](const char* format, auto... args) {
        int left = capacity - n;
        int w = snprintf(out + n, left > 0 ? left : 0, format, args...);
        if (w > 0)
            n += w;
    };
    for (int i = 0; i < SETTINGS_TABLE_ROWS; i++) {
        const Setting& s = settings_table[i];
        switch (s.kind) {
        case K::NUMBER:
            put("%s%d\n", s.key, *s.value);
            break;
        case K::FLAG:
            put("%s%d\n", s.key, (*s.value & s.bit) ? 1 : 0);
            break;
        case K::PASSWORD:
            put("%s%s\n", s.key, last_pw);
            break;
        case K::BINDINGS:
            for (const BindingKey& b : BINDING_KEYS)
                put("j_%s=%d\n", b.name, (int)joy_binding[b.index]);
            for (const BindingKey& b : BINDING_KEYS) {
                int key = key_binding[b.index];
                if (key >= 'a' && key <= 'z')
                    put("k_%s=%c\n", b.name, key);
                else
                    put("k_%s=%d\n", b.name, key);
            }
            break;
        case K::DISPLAY_MODE:
            put("%s%d\n", s.key, *s.value * 4 + (full_screen == 0 ? 1 : 0) + (COLOUR_DEPTH != 16 ? 2 : 0));
            break;
        }
    }
    return n < capacity ? n : capacity - 1;
}

void settings_save()
{
    char pack_pw[5];
    bool pack = playing_pack();
    if (pack) {
        // The pack's password goes to its own file; vorp.cfg keeps the
        // main set's, so a pack never moves the main CONTINUE.
        char line[32];
        int len = snprintf(line, sizeof line, "last_pw=%s\n", last_pw);
        write_file_atomically(pack_file_path("cfg"), line, (size_t)len);
        memcpy(pack_pw, last_pw, sizeof pack_pw);
        memcpy(last_pw, main_last_pw, sizeof pack_pw);
    }
    char text[2048];
    int n = settings_text(text, sizeof text);
    write_file_atomically(settings_path("vorp", "cfg"), text, n);
    if (pack)
        memcpy(last_pw, pack_pw, sizeof pack_pw);
}
