/*
 * Drives the real level loop from a script by hooking its frame-begin and frame-done callbacks,
 * the headless display's poll hook and the sound observer. on_begin feeds each play frame its held
 * buttons, mouse press, key presses and clock. on_done counts the frame and records the ending.
 * on_poll passes over the poll that belongs to the play frame and gives every other poll the next
 * queued screen action, or a Return press. start must come before load and play, and stop removes
 * the level and sound hooks.
 */
#include "play_script.h"

#include "audio/audio.h"
#include "core/game_state.h"
#include "game/level.h"
#include "game/level_loop.h"
#include "game/level_text.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "video/headless.h"

#include <gtest/gtest.h>

namespace play_script {

// The one script and result record shared by the hooks; tests fill frames and screen_actions, then
// call play.
Run run;

namespace {

int frame_index = 0;
// Set by on_begin so that the next poll counts as the play frame's own and takes no screen action.
bool first_poll_pending = false;
size_t next_action = 0;

// Releases every key first so that buttons from the previous frame do not stay held; keys come
// from the current key_binding, so rebinding changes which keys are pressed.
void set_held(int bits)
{
    headless_release_all_keys();
    static const struct {
        int bit;
        int binding;
    } KEYS[] = {{BUTTON_UP, BIND_UP}, {BUTTON_DOWN, BIND_DOWN}, {BUTTON_LEFT, BIND_LEFT}, {BUTTON_RIGHT, BIND_RIGHT}};
    for (const auto& k : KEYS)
        if (bits & k.bit)
            headless_set_key_held((SDLKey)key_binding[k.binding], true);
    if (bits & BUTTON_SKIP) {
        headless_set_key_held(SDLK_x, true);
        headless_set_key_held(SDLK_RSHIFT, true);
    }
}

void on_begin()
{
    first_poll_pending = true;
    // Once max_frames frames have begun, a close request replaces any further input.
    if (frame_index >= run.max_frames) {
        headless_push_quit();
        return;
    }
    // Frames past the end of the script play as empty frames: nothing held, no mouse press and no
    // keys.
    PlayFrame f = frame_index < (int)run.frames.size() ? run.frames[frame_index] : PlayFrame{};
    set_held(f.held);
    if (f.mouse_x >= 0)
        headless_mouse_press(f.mouse_x, f.mouse_y);
    for (SDLKey k : f.keys)
        headless_key_press(k);
    // Frame 0 reads 10000, frame 1 10033 and frame 3 10100; widening to int64_t keeps frame*100
    // from overflowing before the division.
    headless_set_time((uint32_t)(10000 + (int64_t)frame_index * 100 / 3));
}

void on_done(int ending)
{
    frame_index++;
    run.play_frames = frame_index;
    run.ending = ending;
    // Released on an ending so that held buttons do not carry into the end screens.
    if (ending)
        headless_release_all_keys();
}

void on_poll(void*)
{
    if (first_poll_pending) {
        first_poll_pending = false;
        return;
    }
    run.screen_polls++;
    // Each queued action runs once, in order; after the queue runs out, Return presses keep the
    // screens moving.
    if (next_action < run.screen_actions.size())
        run.screen_actions[next_action++]();
    else
        headless_key_press(SDLK_RETURN);
}

void on_sound(int effect)
{
    run.sounds.push_back(effect);
}

} // namespace

void start()
{
    // A failed ASSERT here only returns from start, so the test itself goes on.
    ASSERT_TRUE(headless_display_start(0));
    input_defaults();
    game_state_reset();
    game.lives = 3;
    game.flawless = 1;
    run = Run{};
    frame_index = 0;
    next_action = 0;
    first_poll_pending = false;
    headless_set_frame_hook(on_poll, nullptr);
    level_frame_begin = on_begin;
    level_frame_done = on_done;
    sound_observer = on_sound;
}

void stop()
{
    level_frame_begin = nullptr;
    level_frame_done = nullptr;
    sound_observer = nullptr;
    headless_display_stop();
}

void load(const std::string& text)
{
    LevelText level;
    std::string error;
    ASSERT_TRUE(level_from_text(text, level, error)) << error;
    clear_field();
    load_level_bytes(level.vrl.data(), (int)level.vrl.size());
}

// Clears the results and rewinds the screen queue, but keeps run.frames and run.screen_actions, so
// queue must be called before play.
void play()
{
    frame_index = 0;
    next_action = 0;
    first_poll_pending = false;
    run.play_frames = 0;
    run.ending = 0;
    run.screen_polls = 0;
    run.sounds.clear();
    run_level();
}

void queue(std::vector<Action> actions)
{
    run.screen_actions = std::move(actions);
    next_action = 0;
}

Action press(SDLKey key)
{
    return [key] { headless_key_press(key); };
}

Action click(int x, int y)
{
    return [x, y] { headless_mouse_press(x, y); };
}

Action quit()
{
    return [] { headless_push_quit(); };
}

Action nothing()
{
    return [] {};
}

// Grows frames to at least `to` with empty entries and never shrinks them; when from >= to,
// nothing is held.
void hold(int from, int to, int bits)
{
    if ((int)run.frames.size() < to)
        run.frames.resize(to);
    for (int i = from; i < to; i++)
        run.frames[i].held = bits;
}

int count_sound(int effect)
{
    int n = 0;
    for (int s : run.sounds)
        n += s == effect;
    return n;
}

} // namespace play_script
