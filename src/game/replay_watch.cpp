/*
 * Plays a recorded replay's frames through play_frame_rules on a freshly started level. replay_run
 * does this without a window, stopping at the first end. replay_watch first copies the play
 * globals into a SavedPlay, runs an interactive loop with pause, single steps and x1/x2/x4 speed,
 * then puts the copies back. That way the level being played around the replay continues as it
 * was. replay_watch_alone chooses the background and tiles before watching.
 */
#include "game/replay_watch.h"

#include "audio/audio.h"
#include "core/game_state.h"
#include "game/field.h"
#include "game/field_draw.h"
#include "game/level.h"
#include "game/level_loop.h"
#include "game/level_screens.h"
#include "game/screen_events.h"
#include "platform/input.h"
#include "video/display.h"
#include "video/pictures.h"
#include "video/text.h"

#include <SDL.h>

#include <string>

namespace {

// The level around the replay, put back when it ends.
struct SavedPlay {
    PlayField field_copy;
    LevelSummary summary_copy;
    HeroState hero_copy;
    FieldAnimations anims_copy;
    GameState game_copy;
    int32_t tile_anim_copy, bg_x_copy, bg_y_copy, fall_frame_copy;
    FieldSoundFn sound_copy;
};

// Copies each play global that SavedPlay holds, so restore can put them back.
void save(SavedPlay& s)
{
    s.field_copy = field;
    s.summary_copy = summary;
    s.hero_copy = hero;
    s.anims_copy = field_anims;
    s.game_copy = game;
    s.tile_anim_copy = tile_anim;
    s.bg_x_copy = bg_x;
    s.bg_y_copy = bg_y;
    s.fall_frame_copy = fall_frame;
    s.sound_copy = field_sound;
}

void restore(const SavedPlay& s)
{
    // The close request made while watching survives the restore, so it still reaches the caller.
    int quit = game.quit_requested;
    field = s.field_copy;
    summary = s.summary_copy;
    hero = s.hero_copy;
    field_anims = s.anims_copy;
    game = s.game_copy;
    game.quit_requested = quit;
    tile_anim = s.tile_anim_copy;
    bg_x = s.bg_x_copy;
    bg_y = s.bg_y_copy;
    fall_frame = s.fall_frame_copy;
    field_sound = s.sound_copy;
}

// The level as run_level starts it, with the replay's game state.
void start(const Replay& r, const std::vector<uint8_t>& vrl)
{
    game.level = r.level;
    game.last_level = r.last_level;
    game.score = r.score;
    game.lives = r.lives;
    game.flawless = r.flawless;
    game.keep_lives = r.keep_lives;
    game.bonus_time = r.bonus_time;
    game.level_skip_enabled = r.skip_enabled;
    // The level is loaded before place_hero, and the step and idle counters and the animations
    // start from zero.
    load_level_bytes(vrl.data(), (int)vrl.size());
    place_hero();
    hero.step_frame = 0;
    hero.idle_frames = 0;
    reset_animations();
}

PlayInput input_of(const ReplayFrame& f)
{
    PlayInput in;
    in.held = f.held;
    // Mouse fields are set only when the frame recorded a position; otherwise PlayInput keeps its
    // own values.
    if (f.has_mouse) {
        in.mouse_x = f.mouse_x;
        in.mouse_y = f.mouse_y;
    }
    in.ticks = f.t;
    return in;
}

void play_sound(int effect)
{
    sound_play(effect);
}

const char* end_name(int ending)
{
    switch (ending) {
    case LEVEL_DONE: return "COMPLETED";
    case FELL: return "FELL";
    case TIME_UP: return "TIME UP";
    // 0 means the frames ran out before the level ended.
    default: return "NO MORE INPUT";
    }
}

void small(int x, int y, const std::string& text)
{
    std::string t = text + "~";
    draw_text_small(screen, x, y, t.c_str());
}

} // namespace

int replay_run(const Replay& r, const std::vector<uint8_t>& vrl, void (*on_frame)(int ending))
{
    start(r, vrl);
    uint32_t prev_second = 0;
    for (const ReplayFrame& f : r.frames) {
        // tile_anim advances once per play frame, as in the watch loop, wrapping at 16, and
        // prev_second carries the clock across frames.
        tile_anim = (tile_anim + 1) % 16;
        int ending = play_frame_rules(input_of(f), prev_second);
        if (on_frame)
            on_frame(ending);
        // Stops at the first end, and any frames after it are not played.
        if (ending)
            return ending;
    }
    return 0;
}

void replay_watch(const Replay& r, const std::vector<uint8_t>& vrl)
{
    SavedPlay saved;
    save(saved);
    start(r, vrl);
    field_sound = play_sound;
    // Sound is on while watching, and music is cut to a quarter (100 becomes 25) until the end,
    // when it is put back.
    music_set_volume(mus_volume >> 2);

    uint32_t prev_second = 0;
    size_t next = 0;
    int ending = 0;
    // An empty replay is over at once and shows REPLAY OVER: NO MORE INPUT.
    bool over = r.frames.empty(), paused = false;
    int speed = 1;
    draw_play_frame();
    pacing_reset();
    for (;;) {
        // Reset each pass, so a key press acts only in the pass that read it.
        last_key = -1;
        int pressed = poll_screen_events();
        if (pressed & BUTTON_QUIT)
            break;
        bool step = false;
        switch (last_key) {
        case SDLK_SPACE:
        case SDLK_p: paused = !paused; break;
        case SDLK_s:
        case SDLK_RIGHT: step = paused; break;
        case SDLK_1: speed = 1; break;
        case SDLK_2: speed = 2; break;
        case SDLK_4: speed = 4; break;
        default: break;
        }
        if (last_key == SDLK_ESCAPE || last_key == SDLK_RETURN || last_key == SDLK_q)
            break;
        // Play frames per shown frame: 0 once over, 1 on a step while paused, 0 otherwise while
        // paused, else the speed. At x4, four frames of rules run between presents.
        int frames = over ? 0 : paused ? (step ? 1 : 0) : speed;
        for (int i = 0; i < frames && !over; i++) {
            tile_anim = (tile_anim + 1) % 16;
            draw_play_frame();
            ending = play_frame_rules(input_of(r.frames[next]), prev_second);
            next++;
            // The replay ends at a level end or when the recorded frames are used up.
            over = ending != 0 || next >= r.frames.size();
        }
        // With no frame played, the field is still redrawn so the text below lands on a fresh
        // picture.
        if (frames == 0)
            draw_play_frame();
        std::string state = over ? std::string("REPLAY OVER: ") + end_name(ending)
                                 : paused ? "REPLAY PAUSED" : "REPLAY X" + std::to_string(speed);
        small(4, 4, state);
        small(4, 14, "FRAME " + std::to_string(next) + " OF " + std::to_string(r.frames.size()));
        small(4, 232, REPLAY_KEYS_HINT);
        present_frame(screen);
        pacing_end_frame();
    }
    music_set_volume(mus_volume);
    restore(saved);
}

void replay_watch_alone(const Replay& r, const std::vector<uint8_t>& vrl)
{
    game.level = r.level;
    pick_background();
    // Classic replays use pic_tiles0. Otherwise levels past half of last_level use pic_tiles2:
    // with last_level 48, level 25 takes pic_tiles2 and level 24 takes pic_tiles1.
    if (r.set == "classic")
        pic_tiles = pic_tiles0;
    else
        pic_tiles = r.level > r.last_level / 2 ? pic_tiles2 : pic_tiles1;
    replay_watch(r, vrl);
}
