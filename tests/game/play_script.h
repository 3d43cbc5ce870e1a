// Scripted headless play of the real level loop: per play frame the held
// buttons, an optional mouse press and key presses; every other poll (the
// in-level screens, the pause menu) takes the next queued screen action, and
// a plain START press when none is queued.
#pragma once
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

namespace play_script {

struct PlayFrame {
    int held = 0;              // button bits held during the frame
    int mouse_x = -1, mouse_y = -1;   // a press, when x >= 0
    std::vector<SDLKey> keys;  // key presses arriving in the frame
};

using Action = std::function<void()>;

struct Run {
    std::vector<PlayFrame> frames;
    std::vector<Action> screen_actions;   // consumed in order
    int max_frames = 5000;                // then a close request
    // Results.
    int play_frames = 0;     // play frames that reached their rule steps
    int ending = 0;          // FELL, LEVEL_DONE, TIME_UP or 0
    int screen_polls = 0;    // polls outside the play frames' own
    std::vector<int> sounds;
};

extern Run run;

// Starts the headless display, resets the game state to a fresh game at
// level 1 (3 lives, flawless) and installs the hooks.
void start();
void stop();
// Loads a text level into the field.
void load(const std::string& text);
// Plays run_level with `run`'s script; the clock reads 10000 + frame*100/3
// at every play frame.
void play();

// Replaces the screen actions still to come.
void queue(std::vector<Action> actions);

// Actions for the screen queue.
Action press(SDLKey key);
Action click(int x, int y);
Action quit();
Action nothing();

// Hold bits for the frames [from, to).
void hold(int from, int to, int bits);
int count_sound(int effect);

} // namespace play_script
