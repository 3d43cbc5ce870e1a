// vorp.cfg: the player's volumes, picture set, last password, bindings,
// module-player quality and display mode. The reader searches the raw text
// for each key instead of parsing lines, so hand-edited files with lines in
// any order, extra text or comments still load.
#include "data/settings.h"

#include "audio/audio.h"
#include "core/game_state.h"
#include "data/file_read.h"
#include "data/user_files.h"
#include "video/display.h"
#include "video/input.h"
#include "video/pictures.h"

#include <SDL.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The display is always 16 bits per pixel; the saved mode keeps a bit for
// other depths all the same, so older files keep their meaning.
constexpr int COLOUR_DEPTH = 16;
constexpr int DEFAULT_GFX_SCHEME = 0;
// What a first run gets: full screen, doubled through SIMPLE.
constexpr int FIRST_RUN_FILTER = 1;
constexpr int FIRST_RUN_FULL_SCREEN = 2;
constexpr int LAST_FILTER = FILTER_COUNT - 1;
// No key other than a binding may start within this many bytes of the end.
constexpr int KEY_TAIL = 11;

// Name of the custom level pack being played, empty for none; and the
// main set's last password, kept aside while the pack's is in use.
std::string pack_base;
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

// atoi, without its undefined overflow: huge numbers saturate.
int read_int(const unsigned char* text)
{
    long v = strtol(reinterpret_cast<const char*>(text), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return (int)v;
}

bool key_at(const unsigned char* buf, int size, int pos, const char* key, int key_len)
{
    // Every byte of the file is a possible key start; looking at the first
    // byte before the whole key keeps the scan cheap.
    return pos >= 0 && pos + key_len <= size && buf[pos] == (unsigned char)key[0]
           && memcmp(buf + pos, key, key_len) == 0;
}

int limit(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

void set_flag_bit(int bit, int value)
{
    if (value == 1)
        mpFlags |= bit;
    else
        mpFlags &= ~bit;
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
            key = next >= 'a' && next <= 'z' ? next : read_int(buf + p + len);
        } else if (memcmp(buf + p, joy_text, len) == 0) {
            joy = read_int(buf + p + len);
        }
    }
    // A key code past the library's key table would index beyond the
    // keyboard state; only a hand edit makes one, and it is ignored.
    if (key >= 0 && key < SDLK_LAST)
        key_binding[b.index] = key;
    if (joy >= 0)
        joy_binding[b.index] = joy;
}

// Applies the one key, if any, that starts at `p`.
void read_other_key(const unsigned char* buf, int size, int p)
{
    // Each key below starts with one of these letters, and most bytes of a
    // file start no key at all. A key with another first letter would never
    // be read; the save-then-load test would show it.
    unsigned char first = buf[p];
    if (first != 'm' && first != 's' && first != 'g' && first != 'l')
        return;
    struct Limited {
        const char* key;
        int* value;
        int lo, hi;
    };
    const Limited limited[] = {
        {"mpReverbDepth=", &mpReverbDepth, 0, 100},   {"mpReverbDelay=", &mpReverbDelay, 40, 200},
        {"mpBassAmount=", &mpBassAmount, 0, 100},     {"mpBassRange=", &mpBassRange, 10, 100},
        {"mpSurroundDepth=", &mpSurroundDepth, 0, 100}, {"mpSurroundDelay=", &mpSurroundDelay, 5, 40},
    };
    struct Flag {
        const char* key;
        int bit;
    };
    const Flag flags[] = {
        {"mpFlagsOVERSAMPLING=", 1},  {"mpFlagsNOISE_REDUCTION=", 2}, {"mpFlagsREVERB=", 4},
        {"mpFlagsMEGABASS=", 8},      {"mpFlagsSURROUND=", 16},
    };
    auto at = [&](const char* key) { return key_at(buf, size, p, key, (int)strlen(key)); };
    auto value_after = [&](const char* key) { return read_int(buf + p + strlen(key)); };

    if (at("mus_volume=")) {
        int v = value_after("mus_volume=");
        mus_volume = v < 0 || v > 100 ? 100 : v;
    } else if (at("sfx_volume=")) {
        int v = value_after("sfx_volume=");
        sfx_volume = v < 0 || v > 100 ? 100 : v;
    } else if (at("gfx_scheme=")) {
        // Only sets 0..2 exist; anything else would load no title picture.
        int v = value_after("gfx_scheme=");
        gfx_scheme = v < 0 || v > 2 ? DEFAULT_GFX_SCHEME : v;
    } else if (at("last_pw=")) {
        // Four bytes, whatever they are, but never past the file's end.
        int start = p + 8;
        int n = size - start < 4 ? size - start : 4;
        memcpy(last_pw, buf + start, n);
    } else if (at("mpResamplingMode=")) {
        int v = value_after("mpResamplingMode=");
        mpResamplingMode = v < 0 || v > 3 ? 1 : v;
    } else {
        for (const Flag& f : flags)
            if (at(f.key)) {
                set_flag_bit(f.bit, value_after(f.key));
                return;
            }
        for (const Limited& l : limited)
            if (at(l.key)) {
                *l.value = limit(value_after(l.key), l.lo, l.hi);
                return;
            }
    }
}

} // namespace

void settings_set_directory(const char* dir)
{
    user_files_set_directory(dir);
}

const char* settings_path(const char* base, const char* extension)
{
    static char path[4096];
    snprintf(path, sizeof path, "%s%s.%s", user_file_directory().c_str(), base, extension);
    return path;
}

unsigned char* read_whole_file(const char* path, size_t limit, const char* kind, int* size_out)
{
    std::string bytes, error;
    errno = 0;
    if (!read_file_bounded(path, limit, kind, bytes, error)) {
        // No file is the first run's normal case; anything else is told,
        // once (the settings are read twice at start-up).
        static std::string told;
        if (errno != ENOENT && error != told) {
            fprintf(stderr, "vorp: %s; it is not used\n", error.c_str());
            told = error;
        }
        return nullptr;
    }
    if (bytes.empty())
        return nullptr;
    auto* buf = static_cast<unsigned char*>(malloc(bytes.size() + 1));
    if (!buf)
        return nullptr;
    memcpy(buf, bytes.data(), bytes.size());
    buf[bytes.size()] = 0;
    if (size_out)
        *size_out = (int)bytes.size();
    return buf;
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
        if (!key_at(buf, size, p, key, 8))
            continue;
        int v = read_int(buf + p + 8);
        int filter = v >> 2;
        // A filter number no build knows (a hand edit) would leave the
        // window without a picture; such a mode counts as no mode at all.
        if (filter >= 0 && filter <= LAST_FILTER) {
            filter_index = filter;
            full_screen = (v & 1) ? 0 : filter == 0 ? 1 : 2;
        }
        break;
    }
    free(buf);
}

namespace {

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

} // namespace

void settings_load()
{
    int size = 0;
    unsigned char* buf = read_whole_file(settings_path("vorp", "cfg"), SETTINGS_FILE_LIMIT, "a settings file", &size);
    if (buf) {
        for (const BindingKey& b : BINDING_KEYS)
            read_binding(buf, size, b);
        for (int p = 0; p <= size - KEY_TAIL; p++)
            read_other_key(buf, size, p);
        free(buf);
    }
    if (!pack_base.empty())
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
    put("mus_volume=%d\n", mus_volume);
    put("sfx_volume=%d\n", sfx_volume);
    put("gfx_scheme=%d\n", gfx_scheme);
    put("last_pw=%s\n", last_pw);
    for (const BindingKey& b : BINDING_KEYS)
        put("j_%s=%d\n", b.name, (int)joy_binding[b.index]);
    for (const BindingKey& b : BINDING_KEYS) {
        int key = key_binding[b.index];
        if (key >= 'a' && key <= 'z')
            put("k_%s=%c\n", b.name, key);
        else
            put("k_%s=%d\n", b.name, key);
    }
    put("mpFlagsOVERSAMPLING=%d\n", mpFlags & 1);
    put("mpResamplingMode=%d\n", mpResamplingMode);
    put("mpFlagsNOISE_REDUCTION=%d\n", (mpFlags >> 1) & 1);
    put("mpFlagsREVERB=%d\n", (mpFlags >> 2) & 1);
    put("mpReverbDepth=%d\n", mpReverbDepth);
    put("mpReverbDelay=%d\n", mpReverbDelay);
    put("mpFlagsMEGABASS=%d\n", (mpFlags >> 3) & 1);
    put("mpBassAmount=%d\n", mpBassAmount);
    put("mpBassRange=%d\n", mpBassRange);
    put("mpFlagsSURROUND=%d\n", (mpFlags >> 4) & 1);
    put("mpSurroundDepth=%d\n", mpSurroundDepth);
    put("mpSurroundDelay=%d\n", mpSurroundDelay);
    int mode = filter_index * 4 + (full_screen == 0 ? 1 : 0) + (COLOUR_DEPTH != 16 ? 2 : 0);
    put("gfxmode=%d\n", mode);
    return n < capacity ? n : capacity - 1;
}

void settings_save()
{
    char pack_pw[5];
    if (!pack_base.empty()) {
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
    if (!pack_base.empty())
        memcpy(last_pw, pack_pw, sizeof pack_pw);
}

void settings_set_pack(const char* name)
{
    pack_base = name && name[0] ? std::string("vorp-") + name : std::string();
}

const char* pack_file_path(const char* extension)
{
    if (pack_base.empty())
        return nullptr;
    return settings_path(pack_base.c_str(), extension);
}
