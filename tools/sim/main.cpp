// vorp-sim: plays one level through the real level loop, headless, with a
// scripted input, and prints the state after every play frame as JSON lines.
//
//   vorp-sim LEVEL.vrl INPUT.json [--level N] [--last-level N] [--score N]
//            [--lives N] [--keep-lives] [--bonus-time N] [--skip-enabled]
//   vorp-sim --replay REPLAY.json
//
// A replay the game recorded is an INPUT.json with its level's code and
// start conditions beside the frames; --replay plays it with those.
//
// INPUT.json: {"frames": [{"held": 8}, {"held": 0, "mouse": [120, 80]},
// {"held": 0, "t": 15034}, ...]}. A level file ending in ".txt" is read in
// the text form of level_text.h.
#include "audio/audio.h"
#include "core/game_state.h"
#include "data/data_search.h"
#include "data/file_read.h"
#include "game/field.h"
#include "game/level.h"
#include "game/level_loop.h"
#include "game/level_screens.h"
#include "game/level_text.h"
#include "game/replay.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "video/headless.h"
#include "sim_input.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returned by usage() and by every read or parse failure in main; only the display failure returns
// 1 instead.
constexpr int EXIT_BAD_INPUT = 2;
// The fewest play frames a run gets, however short the input; frames past its end hold nothing. At
// the default clock of 100/3 ms per frame, 36000 frames span 1,200,000 ms.
constexpr int MIN_FRAMES = 36000;

// In replay mode, main replaces every field here except level_path with the replay's values.
// flawless can be set only that way, as no option reaches it.
struct SimOptions {
    const char* level_path = nullptr;
    const char* input_path = nullptr;
    int level = 1;
    int last_level = 48;
    int score = 0;
    int lives = 3;
    int keep_lives = 0;
    int bonus_time = 0;
    int skip_enabled = 0;
    int flawless = 1;
    const char* replay_path = nullptr;
};

// What the hooks share while run_level plays.
struct SimRun {
    std::vector<SimFrame> frames;
    // Set in main to the larger of the input's length and MIN_FRAMES; on_frame_begin quits once
    // next_frame reaches it.
    int limit = MIN_FRAMES;
    int next_frame = 0;
    // True from on_frame_begin to on_frame_done; on_poll and on_sound use it to tell play frames
    // apart from the in-level screens.
    bool in_play_frame = false;
    uint32_t frame_t = 0;
    // The last value on_frame_done received; zero prints as RUNNING.
    int ending = 0;
    std::vector<int> sounds;
};

// A single global, because the level hooks receive no context pointer.
SimRun sim;

int usage()
{
    fprintf(stderr,
            "usage: vorp-sim LEVEL.vrl INPUT.json [--level N] [--last-level N] [--score N] [--lives N]\n"
            "                [--keep-lives] [--bonus-time N] [--skip-enabled]\n"
            "       vorp-sim --replay REPLAY.json\n");
    return EXIT_BAD_INPUT;
}

// The whole file, refused above `limit` before it is read; `error` says
// why (the caller names the file).
bool read_file(const char* path, size_t limit, const char* kind, std::string& out, std::string& error)
{
    // The path is cut from the front of the message because each caller prints the path itself, so
    // it would otherwise appear twice.
    if (read_file_bounded(path, limit, kind, out, error))
        return true;
    std::string named = std::string(path) + ": ";
    if (error.compare(0, named.size(), named) == 0)
        error.erase(0, named.size());
    return false;
}

// Base 10 only. Empty text, trailing characters such as "5x", overflow and values outside [min,
// max] are refused, and out is left untouched. Each range the callers pass fits in int, so the
// cast keeps the value.
bool parse_int(const char* text, long min, long max, int& out)
{
    errno = 0;
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < min || v > max)
        return false;
    out = (int)v;
    return true;
}

bool read_input(const char* path, std::vector<SimFrame>& frames, std::string& error)
{
    std::string text;
    if (!read_file(path, SIM_INPUT_LIMIT, "an input file", text, error))
        return false;
    return parse_sim_input(text, frames, error);
}

// Case-sensitive, so a path ending ".TXT" is read as a binary level.
bool ends_with(const std::string& s, const char* tail)
{
    size_t n = strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool read_level(const char* path, std::vector<uint8_t>& bytes, std::string& error)
{
    std::string data;
    if (!read_file(path, LEVEL_FILE_LIMIT, "a level file", data, error))
        return false;
    // Text levels are converted and used as they come out; the size check below applies only to
    // binary files.
    if (ends_with(path, ".txt")) {
        LevelText level;
        if (!level_from_text(data, level, error))
            return false;
        bytes = level.vrl;
        return true;
    }
    // The game would read a short entry as holes; for a tool it is far more
    // likely a truncated or wrong file.
    if (data.size() < (size_t)LEVEL_FILE_SIZE) {
        error = "only " + std::to_string(data.size()) + " bytes, a level needs " +
                std::to_string(LEVEL_FILE_SIZE);
        return false;
    }
    bytes.assign(data.begin(), data.end());
    return true;
}

// Numeric options take the next argument, while --keep-lives and --skip-enabled take none. Any
// argument not starting with "--" is a file. A false return makes main print the usage.
bool parse_options(int argc, char** argv, SimOptions& o)
{
    std::vector<const char*> files;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        struct {
            const char* name;
            int* value;
            long min, max;
        } const numeric[] = {
            {"--level", &o.level, 1, 999},
            {"--last-level", &o.last_level, 1, 999},
            {"--score", &o.score, 0, INT_MAX / 2},
            {"--lives", &o.lives, INT_MIN / 2, INT_MAX / 2},
            {"--bonus-time", &o.bonus_time, 0, 100000},
        };
        bool matched = false;
        for (const auto& opt : numeric) {
            if (strcmp(a, opt.name) != 0)
                continue;
            // A missing or out-of-range value stops parsing; for example, "--level 0" fails
            // because the minimum is 1.
            if (i + 1 >= argc || !parse_int(argv[i + 1], opt.min, opt.max, *opt.value)) {
                fprintf(stderr, "vorp-sim: %s needs a whole number from %ld to %ld\n", opt.name, opt.min, opt.max);
                return false;
            }
            i++;
            matched = true;
        }
        if (matched)
            continue;
        // A trailing --replay with nothing after it is not taken here and ends up reported as an
        // unknown option.
        if (strcmp(a, "--replay") == 0 && i + 1 < argc)
            o.replay_path = argv[++i];
        else if (strcmp(a, "--keep-lives") == 0)
            o.keep_lives = 1;
        else if (strcmp(a, "--skip-enabled") == 0)
            o.skip_enabled = 1;
        else if (a[0] == '-' && a[1] == '-') {
            fprintf(stderr, "vorp-sim: unknown option %s\n", a);
            return false;
        } else
            files.push_back(a);
    }
    // A replay allows no positional files; the other options are still parsed, but main overwrites
    // them with the replay's values.
    if (o.replay_path)
        return files.empty();
    if (files.size() != 2)
        return false;
    o.level_path = files[0];
    o.input_path = files[1];
    return true;
}

// Every key is released first, so each frame's held state stands alone. Each button bit holds the
// key currently bound to it, and BUTTON_SKIP holds X and left Shift together.
void set_held_keys(int held)
{
    headless_release_all_keys();
    static const struct {
        int bit;
        int binding;
    } KEYS[] = {{BUTTON_UP, BIND_UP},       {BUTTON_DOWN, BIND_DOWN},   {BUTTON_LEFT, BIND_LEFT},
                {BUTTON_RIGHT, BIND_RIGHT}, {BUTTON_PAUSE, BIND_PAUSE}, {BUTTON_START, BIND_START},
                {BUTTON_SELECT, BIND_SELECT}};
    for (const auto& k : KEYS)
        if (held & k.bit)
            headless_set_key_held((SDLKey)key_binding[k.binding], true);
    if (held & BUTTON_SKIP) {
        headless_set_key_held(SDLK_x, true);
        headless_set_key_held(SDLK_LSHIFT, true);
    }
}

void on_frame_begin()
{
    // next_frame is the index of the play frame about to run; on_frame_done advances it.
    int index = sim.next_frame;
    sim.in_play_frame = true;
    sim.sounds.clear();
    // Past limit, no frame is fed; the pushed quit ends run_level.
    if (index >= sim.limit) {
        // Out of input and out of patience: leave the level as if closed.
        headless_release_all_keys();
        headless_push_quit();
        return;
    }
    // A frame past the input's end is a default SimFrame: no keys, no mouse, generated time.
    SimFrame f = index < (int)sim.frames.size() ? sim.frames[index] : SimFrame{};
    set_held_keys(f.held);
    if (f.has_mouse)
        headless_mouse_press(f.mouse_x, f.mouse_y);
    // Without "t", the clock starts at 10000 ms and adds 100/3 ms per frame: frame 3 gets 10100
    // and frame 30 gets 11000. The int64_t product cannot overflow for large indexes.
    sim.frame_t = f.has_t ? f.t : (uint32_t)(10000 + (int64_t)index * 100 / 3);
    headless_set_time(sim.frame_t);
}

// Prints one JSON line per play frame from the hero, summary and game globals, together with the
// sounds gathered in that frame. The index is printed before it is advanced, so the first line is
// frame 0.
void on_frame_done(int ending)
{
    printf("{\"frame\":%d,\"t\":%u,\"hero_col\":%d,\"hero_row\":%d,\"hero_x\":%d,\"hero_y\":%d,"
           "\"facing\":%d,\"moving\":%d,\"step_frame\":%d,\"idle_frames\":%d,\"tiles_left\":%d,"
           "\"time_left\":%d,\"score\":%d,\"lives\":%d,\"flawless\":%d,\"sounds\":[",
           sim.next_frame, sim.frame_t, hero.hero_col, hero.hero_row, hero.hero_x, hero.hero_y, hero.facing,
           hero.moving, hero.step_frame, hero.idle_frames, summary.tiles_left, summary.time_left, game.score,
           game.lives, game.flawless);
    for (size_t i = 0; i < sim.sounds.size(); i++)
        printf("%s\"%s\"", i ? "," : "", sfx_name(sim.sounds[i]));
    printf("]}\n");
    sim.next_frame++;
    sim.in_play_frame = false;
    sim.ending = ending;
    // A nonzero ending releases every key, so none stays held into the screens that on_poll then
    // confirms.
    if (ending)
        headless_release_all_keys();
}

// Every poll outside a play frame belongs to an in-level screen (the level
// start, an end, the continue question): confirm it at once.
void on_poll(void*)
{
    if (!sim.in_play_frame)
        headless_key_press((SDLKey)key_binding[BIND_START]);
}

// Sounds from screens outside play frames are dropped, so each line lists only its own frame's
// effects.
void on_sound(int effect)
{
    if (sim.in_play_frame)
        sim.sounds.push_back(effect);
}

// Any value other than the three endings, including 0 when the run was stopped at limit, prints as
// RUNNING.
const char* outcome_name(int ending)
{
    switch (ending) {
    case LEVEL_DONE: return "DONE";
    case FELL: return "FELL";
    case TIME_UP: return "TIME_UP";
    default: return "RUNNING";
    }
}

} // namespace

int main(int argc, char** argv)
{
    SimOptions o;
    if (!parse_options(argc, argv, o))
        return usage();

    std::string error;
    std::vector<uint8_t> level_bytes;
    // A replay is read under REPLAY_FILE_LIMIT, parsed, then checked by replay_playable, which
    // also fills level_bytes. If a step fails without an error message, the output says the file
    // could not be read.
    if (o.replay_path) {
        std::string text;
        Replay replay;
        if (!read_file(o.replay_path, REPLAY_FILE_LIMIT, "a replay", text, error) || !replay_from_json(text, replay, error) ||
            !replay_playable(replay, level_bytes, error)) {
            fprintf(stderr, "vorp-sim: replay %s: %s\n", o.replay_path, error.empty() ? "cannot read the file" : error.c_str());
            return EXIT_BAD_INPUT;
        }
        // The replay file also serves as the input file; read_input reads it again for its frames.
        o.input_path = o.replay_path;
        o.level = replay.level;
        o.last_level = replay.last_level;
        o.score = replay.score;
        o.lives = replay.lives;
        o.flawless = replay.flawless;
        o.keep_lives = replay.keep_lives;
        o.bonus_time = replay.bonus_time;
        o.skip_enabled = replay.skip_enabled;
    } else if (!read_level(o.level_path, level_bytes, error)) {
        fprintf(stderr, "vorp-sim: level %s: %s\n", o.level_path, error.c_str());
        return EXIT_BAD_INPUT;
    }
    if (!read_input(o.input_path, sim.frames, error)) {
        fprintf(stderr, "vorp-sim: input %s: %s\n", o.input_path, error.c_str());
        return EXIT_BAD_INPUT;
    }
    // For example, a 50-frame input still runs 36000 frames, while a 40000-frame input runs 40000.
    sim.limit = std::max((int)sim.frames.size(), MIN_FRAMES);

    input_defaults();
    // The game state is reset before the options are written over it; otherwise reset values would
    // replace them.
    game_state_reset();
    game.level = o.level;
    game.last_level = o.last_level;
    game.score = o.score;
    game.lives = o.lives;
    game.keep_lives = o.keep_lives;
    game.bonus_time = o.bonus_time;
    game.level_skip_enabled = o.skip_enabled;
    game.flawless = o.flawless;

    // The pictures change nothing in the trace, so a run without them is fine.
    locate_archives("vorp-sim", false);
    // Failure here exits with 1 rather than EXIT_BAD_INPUT, since the input itself was read.
    if (!headless_display_start(0)) {
        fprintf(stderr, "vorp-sim: no headless display: %s\n", SDL_GetError());
        return 1;
    }
    load_level_bytes(level_bytes.data(), (int)level_bytes.size());
    // All hooks are set before run_level and cleared after it, before the display stops.
    sound_observer = on_sound;
    headless_set_frame_hook(on_poll, nullptr);
    level_frame_begin = on_frame_begin;
    level_frame_done = on_frame_done;

    run_level();

    // Printed once run_level returns, either because the level ended or because of the quit pushed
    // at limit.
    printf("{\"outcome\":\"%s\",\"level\":%d,\"score\":%d,\"lives\":%d,\"flawless\":%d}\n", outcome_name(sim.ending),
           game.level, game.score, game.lives, game.flawless);
    fflush(stdout);
    level_frame_begin = nullptr;
    level_frame_done = nullptr;
    sound_observer = nullptr;
    headless_display_stop();
    return 0;
}
