/*
 * Every seam function has a native branch and a headless branch, chosen by one flag. Natively
 * calls go to SDL or the device_ functions. While headless they read file-local state instead: a
 * virtual clock, an event queue, a held-key array, a virtual joystick and a record of flips, all
 * of which the headless_ functions set. headless_enable clears every piece of that state before a
 * script starts. A pending quit signal is checked ahead of either event source on every poll, and
 * plat_frame_start runs the script's hook once per frame so it can queue that frame's input before
 * the poll reads it.
 */
#include "platform/platform.h"

#include "platform/platform_device.h"

#include <csignal>
#include <cstdlib>

#include <deque>

namespace {

bool headless = false;
// The headless clock. Only sleeps, delays, headless_set_time and headless_advance move it, so time
// stands still inside a frame unless the loop waits.
uint32_t virtual_ms = 0;
uint64_t frames = 0;
std::deque<SDL_Event> queue;
// Indexed by SDLKey like SDL's own key state, so plat_key_state can hand it out in its place.
Uint8 held_keys[SDLK_LAST];
void (*frame_hook)(void*) = nullptr;

constexpr int VIRTUAL_JOY_BUTTONS = 32;
constexpr int VIRTUAL_JOY_AXES = 8;
bool virtual_joy_attached = false;
Uint8 virtual_joy_buttons[VIRTUAL_JOY_BUTTONS];
int virtual_joy_axes[VIRTUAL_JOY_AXES];
SDL_Surface* last_flip = nullptr;
// Read one value per plat_ticks call, ahead of virtual_ms, until empty.
std::deque<uint32_t> scripted_ticks;
uint64_t slept_us = 0;
uint64_t flips = 0;
bool last_flip_partial = false;
std::vector<SDL_Rect> last_flip_rects;

void reset_virtual_joystick()
{
    virtual_joy_attached = false;
    for (Uint8& b : virtual_joy_buttons)
        b = 0;
    for (int& a : virtual_joy_axes)
        a = 0;
}
// Written only by the handler, which does nothing but this store, so the flag must be a volatile
// sig_atomic_t.
volatile sig_atomic_t signal_quit = 0;

void on_quit_signal(int)
{
    signal_quit = 1;
}

// One quit event per signal, ahead of anything else in the queue.
bool take_signal_quit(SDL_Event* event)
{
    if (!signal_quit)
        return false;
    // Cleared before the event is built: signals that arrive before a poll are merged into one
    // quit.
    signal_quit = 0;
    *event = SDL_Event{};
    event->type = SDL_QUIT;
    return true;
}
void* frame_hook_user = nullptr;

} // namespace

uint32_t plat_ticks()
{
    // Natively scripted values are ignored and left in place.
    if (!headless)
        return SDL_GetTicks();
    // Scripting {5000, 4000} makes the next two reads return 5000 and then 4000, a clock going
    // backwards; later reads return virtual_ms again.
    if (!scripted_ticks.empty()) {
        uint32_t t = scripted_ticks.front();
        scripted_ticks.pop_front();
        return t;
    }
    return virtual_ms;
}

void plat_sleep_us(int64_t usec)
{
    // A zero or negative sleep changes nothing, neither the clock nor slept_us.
    if (usec <= 0)
        return;
    if (headless) {
        // Whole milliseconds only: a 33500 us sleep moves the clock by 33 ms, while slept_us gains
        // the full 33500.
        virtual_ms += (uint32_t)(usec / 1000);
        slept_us += (uint64_t)usec;
    } else {
        device_sleep_us(usec);
    }
}

void plat_delay_ms(uint32_t ms)
{
    if (headless)
        virtual_ms += ms;
    else
        device_delay_ms(ms);
}

void plat_install_signal_handlers()
{
    // Set before SDL starts, so it does not put its own handlers in place of these.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    struct sigaction sa{};
    sa.sa_handler = on_quit_signal;
    // A second Ctrl+C during a shutdown that hangs ends the process at once.
    sa.sa_flags = SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int plat_poll_event(SDL_Event* event)
{
    // Checked first, so a quit comes before any queued event.
    if (take_signal_quit(event))
        return 1;
    if (!headless)
        return SDL_PollEvent(event);
    // First in, first out; an empty queue returns 0 as SDL_PollEvent does.
    if (queue.empty())
        return 0;
    *event = queue.front();
    queue.pop_front();
    return 1;
}

const Uint8* plat_key_state()
{
    if (headless)
        return held_keys;
    return device_key_state();
}

bool plat_joystick_ready(SDL_Joystick* stick)
{
    return headless ? virtual_joy_attached : stick != nullptr;
}

int plat_joystick_button(SDL_Joystick* stick, int button)
{
    // The stick argument is not used while headless; an index outside the arrays reads as
    // released.
    if (headless)
        return button >= 0 && button < VIRTUAL_JOY_BUTTONS ? virtual_joy_buttons[button] : 0;
    // A null stick, or a button past the device's count, reads 0 instead of reaching SDL.
    if (!stick || button < 0 || button >= SDL_JoystickNumButtons(stick))
        return 0;
    return SDL_JoystickGetButton(stick, button);
}

int plat_joystick_axis(SDL_Joystick* stick, int axis)
{
    if (headless)
        return axis >= 0 && axis < VIRTUAL_JOY_AXES ? virtual_joy_axes[axis] : 0;
    if (!stick || axis < 0 || axis >= SDL_JoystickNumAxes(stick))
        return 0;
    return SDL_JoystickGetAxis(stick, axis);
}

namespace {
int refused_modes = 0;
}

SDL_Surface* plat_set_video_mode(int width, int height, int bpp, Uint32 flags)
{
    // Each refusal uses up one count, and only while headless. After
    // headless_refuse_video_modes(2), two calls return null with an SDL error naming the size, and
    // the third reaches the device.
    if (headless && refused_modes > 0) {
        refused_modes--;
        SDL_SetError("video mode %dx%d refused", width, height);
        return nullptr;
    }
    return device_set_video_mode(width, height, bpp, flags);
}

void headless_refuse_video_modes(int count)
{
    refused_modes = count;
}

int plat_flip(SDL_Surface* surface)
{
    // The surface is recorded, and SDL_Flip still runs.
    if (headless) {
        last_flip = surface;
        flips++;
        last_flip_partial = false;
    }
    return SDL_Flip(surface);
}

void plat_update_rects(SDL_Surface* display, int count, SDL_Rect* rects)
{
    if (headless) {
        last_flip = display;
        flips++;
        last_flip_partial = true;
        // A copy, so the caller's array may be reused.
        last_flip_rects.assign(rects, rects + count);
    }
    // The device is called in both modes.
    device_update_rects(display, count, rects);
}

void plat_frame_done()
{
    if (!headless)
        device_frame_done();
}

void plat_frame_start()
{
    // Natively nothing happens here. Headless, the frame is counted before the hook runs.
    if (!headless)
        return;
    frames++;
    if (frame_hook)
        frame_hook(frame_hook_user);
}

void headless_enable(uint32_t start_ms)
{
    headless = true;
    virtual_ms = start_ms;
    frames = 0;
    queue.clear();
    headless_release_all_keys();
    frame_hook = nullptr;
    frame_hook_user = nullptr;
    reset_virtual_joystick();
    last_flip = nullptr;
    last_flip_partial = false;
    flips = 0;
    refused_modes = 0;
    scripted_ticks.clear();
    slept_us = 0;
}

void headless_disable()
{
    // Only the queue, hook, joystick, last flip surface and scripted ticks are cleared here.
    headless = false;
    queue.clear();
    frame_hook = nullptr;
    reset_virtual_joystick();
    last_flip = nullptr;
    scripted_ticks.clear();
}

bool headless_active() { return headless; }
void headless_set_time(uint32_t ms) { virtual_ms = ms; }
void headless_advance(uint32_t ms) { virtual_ms += ms; }
uint64_t headless_frame_count() { return frames; }
void headless_push_event(const SDL_Event& event) { queue.push_back(event); }

void headless_key_press(SDLKey key)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    queue.push_back(e);
}

void headless_set_key_held(SDLKey key, bool held)
{
    // Key 0 and codes at or past SDLK_LAST are ignored.
    if (key > 0 && key < SDLK_LAST)
        held_keys[key] = held ? 1 : 0;
}

void headless_release_all_keys()
{
    for (Uint8& k : held_keys)
        k = 0;
}

void headless_mouse_press(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = (Uint16)x;
    e.button.y = (Uint16)y;
    queue.push_back(e);
}

void headless_push_quit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    queue.push_back(e);
}

void headless_set_frame_hook(void (*hook)(void*), void* user)
{
    frame_hook = hook;
    frame_hook_user = user;
}

void headless_joystick_attach(bool attached) { virtual_joy_attached = attached; }

void headless_joystick_set_button(int button, bool held)
{
    if (button >= 0 && button < VIRTUAL_JOY_BUTTONS)
        virtual_joy_buttons[button] = held ? 1 : 0;
}

void headless_joystick_set_axis(int axis, int value)
{
    if (axis >= 0 && axis < VIRTUAL_JOY_AXES)
        virtual_joy_axes[axis] = value;
}

void headless_joystick_press(int button)
{
    SDL_Event e{};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.type = SDL_JOYBUTTONDOWN;
    e.jbutton.button = (Uint8)button;
    e.jbutton.state = SDL_PRESSED;
    queue.push_back(e);
}

void headless_joystick_axis_event(int axis, int value)
{
    SDL_Event e{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.type = SDL_JOYAXISMOTION;
    e.jaxis.axis = (Uint8)axis;
    e.jaxis.value = (Sint16)value;
    queue.push_back(e);
}

SDL_Surface* headless_last_flip() { return last_flip; }
uint64_t headless_flip_count() { return flips; }

bool headless_last_flip_rects(std::vector<SDL_Rect>* rects)
{
    // Also false before any flip, since the flag starts false.
    if (!last_flip_partial)
        return false;
    *rects = last_flip_rects;
    return true;
}

void headless_script_ticks(const uint32_t* values, int count)
{
    // Appended after any values not yet read.
    for (int i = 0; i < count; i++)
        scripted_ticks.push_back(values[i]);
}

uint64_t headless_slept_us() { return slept_us; }
