#include "game/replay.h"

#include "core/game_state.h"
#include "data/settings.h"
#include "data/user_files.h"
#include "game/field.h"
#include "game/level.h"
#include "game/level_check.h"
#include "game/level_code.h"
#include "game/level_loop.h"
#include "game/level_pack.h"
#include "game/level_screens.h"
#include "video/input.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

void (*replay_saved_hook)() = nullptr;
bool replay_keep_best = false;

namespace {

using Json = nlohmann::json;

// What the rules read of the held buttons; the pause buttons would open
// the pause menu in vorp-sim, and the menu is no part of the rules.
constexpr int RULE_BUTTONS = BUTTON_UP | BUTTON_DOWN | BUTTON_LEFT | BUTTON_RIGHT | BUTTON_SKIP;

bool recording = false;
Replay current;
std::unique_ptr<Replay> last;

const char* outcome_name(int ending)
{
    switch (ending) {
    case LEVEL_DONE: return "DONE";
    case FELL: return "FELL";
    case TIME_UP: return "TIME_UP";
    default: return "";
    }
}

// The loaded level back as level-file bytes: loading them again gives the
// same field (start cells keep their marker, teleport ends theirs).
std::vector<uint8_t> field_bytes()
{
    std::vector<uint8_t> vrl(LEVEL_FILE_SIZE, 0);
    for (int row = 1; row <= LEVEL_ROWS; row++)
        for (int col = 1; col <= LEVEL_COLS; col++) {
            const Cell& c = field.cells[col][row];
            // A teleport tile is an end by its kind alone; the legend writes
            // it without the marker.
            bool implied = c.kind == 5 && c.variant == 2;
            uint32_t values[4] = {(uint32_t)c.start, (uint32_t)c.kind, (uint32_t)c.variant,
                                  implied ? 0u : (uint32_t)c.teleport};
            size_t at = ((size_t)(row - 1) * LEVEL_COLS + (size_t)(col - 1)) * LEVEL_RECORD_SIZE;
            for (int v = 0; v < 4; v++)
                for (int i = 0; i < 4; i++)
                    vrl[at + 4 * (size_t)v + (size_t)i] = (uint8_t)(values[v] >> (8 * i));
        }
    return vrl;
}

std::string current_set()
{
    if (level_pack_active())
        return level_pack_name();
    return game.classic_mode ? "classic" : "normal";
}

bool get_int(const Json& doc, const char* name, long long min, long long max, int& out, std::string& error)
{
    auto it = doc.find(name);
    if (it == doc.end())
        return true;
    if (!it->is_number_integer() || it->get<long long>() < min || it->get<long long>() > max) {
        error = std::string("\"") + name + "\" must be a whole number from " + std::to_string(min) + " to " +
                std::to_string(max);
        return false;
    }
    out = (int)it->get<long long>();
    return true;
}

bool get_string(const Json& doc, const char* name, std::string& out, std::string& error)
{
    auto it = doc.find(name);
    if (it == doc.end())
        return true;
    if (!it->is_string()) {
        error = std::string("\"") + name + "\" must be a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool get_frame(const Json& v, ReplayFrame& f, std::string& error)
{
    if (!v.is_object()) {
        error = "a frame is not an object";
        return false;
    }
    auto held = v.find("held");
    if (held != v.end()) {
        if (!held->is_number_integer() || held->get<long long>() < 0 || (held->get<long long>() & ~(long long)RULE_BUTTONS)) {
            error = "\"held\" must be a combination of the direction bits 0x01..0x08 and 0x200";
            return false;
        }
        f.held = (int)held->get<long long>();
    }
    auto mouse = v.find("mouse");
    if (mouse != v.end()) {
        if (!mouse->is_array() || mouse->size() != 2 || !(*mouse)[0].is_number_integer() ||
            !(*mouse)[1].is_number_integer() || (*mouse)[0].get<long long>() < 0 ||
            (*mouse)[0].get<long long>() > 65535 || (*mouse)[1].get<long long>() < 0 ||
            (*mouse)[1].get<long long>() > 65535) {
            error = "\"mouse\" must be [x, y] with whole numbers from 0 to 65535";
            return false;
        }
        f.has_mouse = true;
        f.mouse_x = (int)(*mouse)[0].get<long long>();
        f.mouse_y = (int)(*mouse)[1].get<long long>();
    }
    auto t = v.find("t");
    if (t == v.end() || !t->is_number_integer() || t->get<long long>() < 0 || t->get<long long>() > UINT32_MAX) {
        error = "\"t\" must be a whole number of milliseconds from 0 to 4294967295";
        return false;
    }
    f.t = (uint32_t)t->get<long long>();
    return true;
}

bool read_file(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

void save_if_best(const Replay& attempt)
{
    std::string path = replay_best_path(attempt.set, attempt.level);
    std::string text;
    Replay kept;
    std::string error;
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
    Json head = {{"vorp_replay", REPLAY_FORMAT_VERSION},
                 {"rules", r.rules},
                 {"code", r.code},
                 {"set", r.set},
                 {"level", r.level},
                 {"last_level", r.last_level},
                 {"score", r.score},
                 {"lives", r.lives},
                 {"flawless", r.flawless},
                 {"keep_lives", r.keep_lives},
                 {"bonus_time", r.bonus_time},
                 {"skip_enabled", r.skip_enabled},
                 {"outcome", r.outcome},
                 {"time_left", r.time_left}};
    std::string text = head.dump();
    text.pop_back();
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
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a replay: no JSON object";
        return false;
    }
    auto v = doc.find("vorp_replay");
    if (v == doc.end() || !v->is_number_integer()) {
        error = "not a replay: no \"vorp_replay\" format number";
        return false;
    }
    if (v->get<long long>() != REPLAY_FORMAT_VERSION) {
        error = "a replay of format " + v->dump() + "; this game reads format " + std::to_string(REPLAY_FORMAT_VERSION);
        return false;
    }
    if (!doc.contains("rules")) {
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
    auto frames = doc.find("frames");
    if (frames == doc.end() || !frames->is_array()) {
        error = "expected a \"frames\" array";
        return false;
    }
    for (size_t i = 0; i < frames->size(); i++) {
        ReplayFrame f;
        if (!get_frame((*frames)[i], f, error)) {
            error = "frame " + std::to_string(i) + ": " + error;
            return false;
        }
        r.frames.push_back(f);
    }
    out = std::move(r);
    return true;
}

bool replay_playable(const Replay& r, std::vector<uint8_t>& vrl, std::string& error)
{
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
    f.held = input.held & RULE_BUTTONS;
    if (input.mouse_x >= 0) {
        f.has_mouse = true;
        f.mouse_x = input.mouse_x;
        f.mouse_y = input.mouse_y;
    }
    f.t = input.ticks / 1000u * 1000u;
    current.frames.push_back(f);
}

void replay_attempt_end(int ending, int time_left)
{
    if (!recording)
        return;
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
    snprintf(name, sizeof name, "-%03d.json", level);
    return user_file_directory() + "replays/" + set + name;
}
