/*
 * Records level attempts as replays and converts them to and from JSON and links.
 * replay_attempt_start takes a snapshot of the game state and writes the loaded field as a level
 * code. replay_attempt_frame appends each play frame's input, masked to the buttons the rules
 * read. replay_attempt_end stamps the outcome, moves the attempt into `last` and, with
 * replay_keep_best set, keeps a completed attempt in the player's folder when it beats the one
 * already stored. Reading checks every field against its range and fails with a reason, leaving
 * the caller's Replay untouched.
 */
#include "game/replay.h"

#include "core/game_state.h"
#include "data/file_read.h"
#include "data/settings.h"
#include "data/user_files.h"
#include "game/field.h"
#include "game/level.h"
#include "game/level_check.h"
#include "game/level_code.h"
#include "game/level_loop.h"
#include "game/level_pack.h"
#include "game/level_screens.h"
#include "game/level_text.h"
#include "platform/input.h"

#include "game/json_reader.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

// Called only after a best replay file was written successfully.
void (*replay_saved_hook)() = nullptr;
bool replay_keep_best = false;

namespace {


// What the rules read of the held buttons; the pause buttons would open
// the pause menu in vorp-sim, and the menu is no part of the rules.
constexpr int RULE_BUTTONS = BUTTON_UP | BUTTON_DOWN | BUTTON_LEFT | BUTTON_RIGHT | BUTTON_SKIP;

// True only between a start whose field could be written as a level code and the matching end.
// Frames and ends arriving outside that window are ignored.
bool recording = false;
// The attempt being built; replay_attempt_end moves it into `last`.
Replay current;
// Owns the most recent finished attempt; each end replaces it.
std::unique_ptr<Replay> last;

const char* outcome_name(int ending)
{
    switch (ending) {
    case LEVEL_DONE: return "DONE";
    case FELL: return "FELL";
    case TIME_UP: return "TIME_UP";
    // Any other ending, such as GOES_ON, gives an empty outcome, which replay_better never counts
    // as completed.
    default: return "";
    }
}

// The loaded level back as level-file bytes: loading them again gives the
// same field (start cells keep their marker, teleport ends theirs).
std::vector<uint8_t> field_bytes()
{
    // Cells are indexed from 1. Each cell fills one record of the zero-filled buffer with four
    // 32-bit values: start, kind, variant and teleport.
    std::vector<uint8_t> vrl(LEVEL_FILE_SIZE, 0);
    for (int row = 1; row <= LEVEL_ROWS; row++)
        for (int col = 1; col <= LEVEL_COLS; col++) {
            const Cell& c = field.cells[col][row];
            // A teleport tile is an end by its kind alone; the legend writes
            // it without the marker.
            bool implied = tile_state((uint32_t)c.kind, (uint32_t)c.variant) == TELEPORT;
            uint32_t values[4] = {(uint32_t)c.start, (uint32_t)c.kind, (uint32_t)c.variant,
                                  implied ? 0u : (uint32_t)c.teleport};
            // Records run row by row. For example, row 2, column 1 starts at LEVEL_COLS *
            // LEVEL_RECORD_SIZE.
            size_t at = ((size_t)(row - 1) * LEVEL_COLS + (size_t)(col - 1)) * LEVEL_RECORD_SIZE;
            // Values are written least significant byte first, so 0x0102 becomes the bytes 02 01
            // 00 00.
            for (int v = 0; v < 4; v++)
                for (int i = 0; i < 4; i++)
                    vrl[at + 4 * (size_t)v + (size_t)i] = (uint8_t)(values[v] >> (8 * i));
        }
    return vrl;
}

std::string current_set()
{
    // An active level pack names the set even in classic mode.
    if (level_pack_active())
        return level_pack_name();
    return game.classic_mode ? "classic" : "normal";
}

// An absent key leaves `out` at its Replay default and succeeds. A key that is present but not a
// whole number in [min, max] fails with a message naming it.
bool get_int(const JsonValue& doc, const char* name, long long min, long long max, int& out, std::string& error)
{
    const JsonValue* v = doc.find(name);
    if (!v)
        return true;
    if (v->kind != JsonValue::NUMBER || !v->integer || v->number < min || v->number > max) {
        error = std::string("\"") + name + "\" must be a whole number from " + std::to_string(min) + " to " +
                std::to_string(max);
        return false;
    }
    out = (int)v->number;
    return true;
}

bool get_string(const JsonValue& doc, const char* name, std::string& out, std::string& error)
{
    const JsonValue* v = doc.find(name);
    if (!v)
        return true;
    if (v->kind != JsonValue::STRING) {
        error = std::string("\"") + name + "\" must be a string";
        return false;
    }
    out = v->text;
    return true;
}

// Unlike get_int, a missing value (null) fails, so required fields are checked with this.
bool whole(const JsonValue* v, long long min, long long max)
{
    return v && v->kind == JsonValue::NUMBER && v->integer && v->number >= min && v->number <= max;
}

bool get_frame(const JsonValue& v, ReplayFrame& f, std::string& error)
{
    if (v.kind != JsonValue::OBJECT) {
        error = "a frame is not an object";
        return false;
    }
    if (const JsonValue* held = v.find("held")) {
        // Any bit outside RULE_BUTTONS is refused, so a file can only hold what recording keeps.
        if (!whole(held, 0, INT_MAX) || (held->number & ~(long long)RULE_BUTTONS)) {
            error = "\"held\" must be a combination of the direction bits 0x01..0x08 and 0x200";
            return false;
        }
        f.held = (int)held->number;
    }
    if (const JsonValue* mouse = v.find("mouse")) {
        if (mouse->kind != JsonValue::ARRAY || mouse->items.size() != 2 || !whole(&mouse->items[0], 0, 65535) ||
            !whole(&mouse->items[1], 0, 65535)) {
            error = "\"mouse\" must be [x, y] with whole numbers from 0 to 65535";
            return false;
        }
        f.has_mouse = true;
        f.mouse_x = (int)mouse->items[0].number;
        f.mouse_y = (int)mouse->items[1].number;
    }
    // "t" is required, while "held" and "mouse" may be left out.
    const JsonValue* t = v.find("t");
    if (!whole(t, 0, UINT32_MAX)) {
        error = "\"t\" must be a whole number of milliseconds from 0 to 4294967295";
        return false;
    }
    f.t = (uint32_t)t->number;
    return true;
}

// A string as JSON: quotes, backslashes and control characters escaped.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20) {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}

// The reason for a failure is dropped; for save_if_best, a failure just means no file is kept yet.
bool read_file(const std::string& path, std::string& out)
{
    std::string error;
    return read_file_bounded(path, REPLAY_FILE_LIMIT, "a replay", out, error);
}

void save_if_best(const Replay& attempt)
{
    std::string path = replay_best_path(attempt.set, attempt.level);
    std::string text;
    Replay kept;
    std::string error;
    // The stored file is kept only if it reads as a replay of the same level code and the new
    // attempt is not better. An unreadable file, or one for another code, is overwritten.
    if (read_file(path, text) && replay_from_json(text, kept, error) && kept.code == attempt.code &&
        !replay_better(attempt, kept))
        return;
    std::string dir = user_file_directory() + "replays";
    make_private_directory(dir);
    std::string json = replay_to_json(attempt);
    if (write_file_atomically(path.c_str(), json.data(), json.size()) && replay_saved_hook)
        replay_saved_hook();
}

} // namespace

std::string replay_to_json(const Replay& r)
{
    // One frame a line, so a replay reads and diffs as a list of frames.
    std::string text = "{\"vorp_replay\":" + std::to_string(REPLAY_FORMAT_VERSION) +
                       ",\"rules\":" + std::to_string(r.rules) + ",\"code\":" + quoted(r.code) +
                       ",\"set\":" + quoted(r.set);
    const std::pair<const char*, int> numbers[] = {
        {"level", r.level},           {"last_level", r.last_level}, {"score", r.score},
        {"lives", r.lives},           {"flawless", r.flawless},     {"keep_lives", r.keep_lives},
        {"bonus_time", r.bonus_time}, {"skip_enabled", r.skip_enabled}};
    for (const auto& [name, value] : numbers)
        text += std::string(",\"") + name + "\":" + std::to_string(value);
    text += ",\"outcome\":" + quoted(r.outcome) + ",\"time_left\":" + std::to_string(r.time_left);
    // The leading comma goes only before frames after the first, and each frame starts its own
    // line.
    text += ",\n\"frames\": [";
    for (size_t i = 0; i < r.frames.size(); i++) {
        const ReplayFrame& f = r.frames[i];
        char line[96];
        if (f.has_mouse)
            snprintf(line, sizeof line, "%s\n{\"held\":%d,\"mouse\":[%d,%d],\"t\":%u}", i ? "," : "", f.held,
                     f.mouse_x, f.mouse_y, f.t);
        else
            snprintf(line, sizeof line, "%s\n{\"held\":%d,\"t\":%u}", i ? "," : "", f.held, f.t);
        text += line;
    }
    text += "]}\n";
    return text;
}

bool replay_from_json(const std::string& text, Replay& out, std::string& error)
{
    JsonValue doc;
    std::string why;
    if (!json_parse(text, doc, why) || doc.kind != JsonValue::OBJECT) {
        error = "not a replay: no JSON object";
        return false;
    }
    const JsonValue* v = doc.find("vorp_replay");
    if (!v || v->kind != JsonValue::NUMBER || !v->integer) {
        error = "not a replay: no \"vorp_replay\" format number";
        return false;
    }
    if (v->number != REPLAY_FORMAT_VERSION) {
        error = "a replay of format " + std::to_string(v->number) + "; this game reads format " +
                std::to_string(REPLAY_FORMAT_VERSION);
        return false;
    }
    // Checked here because get_int accepts an absent key. Without this check, a file lacking
    // "rules" would keep the default and pass as the current rules.
    if (!doc.find("rules")) {
        error = "not a replay: no \"rules\" version";
        return false;
    }
    Replay r;
    if (!get_int(doc, "rules", 0, INT_MAX, r.rules, error) || !get_string(doc, "code", r.code, error) ||
        !get_string(doc, "set", r.set, error) || !get_string(doc, "outcome", r.outcome, error) ||
        !get_int(doc, "level", 1, 999, r.level, error) || !get_int(doc, "last_level", 1, 999, r.last_level, error) ||
        !get_int(doc, "score", 0, INT_MAX / 2, r.score, error) ||
        !get_int(doc, "lives", INT_MIN / 2, INT_MAX / 2, r.lives, error) ||
        !get_int(doc, "flawless", 0, 1, r.flawless, error) || !get_int(doc, "keep_lives", 0, 1, r.keep_lives, error) ||
        !get_int(doc, "bonus_time", 0, 100000, r.bonus_time, error) ||
        !get_int(doc, "skip_enabled", 0, 1, r.skip_enabled, error) ||
        !get_int(doc, "time_left", INT_MIN / 2, INT_MAX / 2, r.time_left, error))
        return false;
    const JsonValue* frames = doc.find("frames");
    if (!frames || frames->kind != JsonValue::ARRAY) {
        error = "expected a \"frames\" array";
        return false;
    }
    for (size_t i = 0; i < frames->items.size(); i++) {
        ReplayFrame f;
        if (!get_frame(frames->items[i], f, error)) {
            // The index is put in front of the reason, as in: frame 4: "t" must be a whole
            // number...
            error = "frame " + std::to_string(i) + ": " + error;
            return false;
        }
        r.frames.push_back(f);
    }
    // `out` is assigned only after every check has passed.
    out = std::move(r);
    return true;
}

bool replay_to_link(const Replay& replay, std::string& link, std::string& error)
{
    // `link` holds the packed text even when it is refused as too long.
    link = link_pack(replay_to_json(replay));
    if (link.size() > REPLAY_LINK_MAX) {
        error = "the replay takes " + std::to_string(link.size()) + " characters, more than a link holds (" +
                std::to_string(REPLAY_LINK_MAX) + ")";
        return false;
    }
    return true;
}

bool replay_from_link(const std::string& link, Replay& out, std::string& error)
{
    std::string text, why;
    // A link never unpacks to more than a long attempt's file.
    if (!link_unpack(link, 4u << 20, text, why)) {
        error = "replay link: " + why;
        return false;
    }
    return replay_from_json(text, out, error);
}

bool replay_playable(const Replay& r, std::vector<uint8_t>& vrl, std::string& error)
{
    // Only an exact match plays: older and newer rules are both refused, and a newer one adds a
    // note.
    if (r.rules != REPLAY_RULES_VERSION) {
        error = "recorded under the rules of version " + std::to_string(r.rules) + "; this game plays version " +
                std::to_string(REPLAY_RULES_VERSION) + (r.rules > REPLAY_RULES_VERSION ? " (a newer game made it)" : "");
        return false;
    }
    LevelText level;
    std::string why;
    if (!level_from_code_playable(r.code, level, why)) {
        error = "the replay's level does not match any level: its code: " + why;
        return false;
    }
    vrl = level.vrl;
    return true;
}

// Example: two DONE attempts with 31 and 28 seconds left give true for the 31. At equal time, 900
// frames beat 950. When both are equal the result is false, so an equal attempt never replaces the
// stored one.
bool replay_better(const Replay& a, const Replay& b)
{
    if (a.outcome != "DONE")
        return false;
    if (b.outcome != "DONE")
        return true;
    if (a.time_left != b.time_left)
        return a.time_left > b.time_left;
    return a.frames.size() < b.frames.size();
}

void replay_attempt_start()
{
    // Resetting clears the frames and outcome of any attempt that was left without an end.
    current = Replay{};
    LevelText level;
    level.vrl = field_bytes();
    std::string error;
    // A level whose cells the legend cannot write (a foreign level file)
    // has no code, and its attempts are not kept.
    recording = level_to_code(level, current.code, error);
    current.set = current_set();
    current.level = game.level;
    current.last_level = game.last_level;
    current.score = game.score;
    current.lives = game.lives;
    current.flawless = game.flawless;
    current.keep_lives = game.keep_lives;
    current.bonus_time = game.bonus_time;
    current.skip_enabled = game.level_skip_enabled;
}

void replay_attempt_frame(const PlayInput& input)
{
    if (!recording)
        return;
    ReplayFrame f;
    // Masking here matches what get_frame accepts, so written replays always read back.
    f.held = input.held & RULE_BUTTONS;
    if (input.mouse_x >= 0) {
        f.has_mouse = true;
        f.mouse_x = input.mouse_x;
        f.mouse_y = input.mouse_y;
    }
    // The clock is cut to whole seconds, so 12345 ms is kept as 12000.
    f.t = input.ticks / 1000u * 1000u;
    current.frames.push_back(f);
}

void replay_attempt_end(int ending, int time_left)
{
    if (!recording)
        return;
    // Cleared first, so frames arriving after the end are dropped until the next start.
    recording = false;
    current.outcome = outcome_name(ending);
    current.time_left = time_left;
    last = std::make_unique<Replay>(std::move(current));
    if (replay_keep_best && last->outcome == std::string("DONE"))
        save_if_best(*last);
}

const Replay* replay_last_attempt()
{
    return last.get();
}

std::string replay_best_path(const std::string& set, int level)
{
    char name[32];
    // For example, set "normal" and level 7 give replays/normal-007.json in the user folder.
    snprintf(name, sizeof name, "-%03d.json", level);
    return user_file_directory() + "replays/" + set + name;
}
