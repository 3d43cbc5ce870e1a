/*
 * Turns keyboard, joystick and mouse input into button bits in two ways: poll_events drains the
 * event queue and reports presses since the last poll, while read_buttons samples what is held
 * right now. Both map codes through the two binding arrays, which input_defaults fills and the
 * settings file may then overwrite. poll_events also records the last key and joystick button
 * seen, which the controls menu reads to capture a new binding. The display hooks in through
 * input_link_display, giving the F11 full-screen switch and the mouse scale shift.
 */
#include "platform/input.h"

#include "platform/platform.h"

int32_t key_binding[BIND_COUNT];
int32_t joy_binding[BIND_COUNT];
const int32_t key_binding_default[BIND_COUNT] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_ESCAPE, SDLK_RETURN, SDLK_SPACE};
const int32_t joy_binding_default[BIND_COUNT] = {1, 4, 8, 2, 3, 7, 6};
// -1 means nothing seen yet; the controls menu sets it back to -1 and waits for a change.
int last_key = -1;
int last_joy_button = -1;
SDL_Joystick* joystick = nullptr;

namespace {

DisplayLink display_link;

constexpr int AXIS_THRESHOLD = 31000;
constexpr int DIRECTIONS = BUTTON_UP | BUTTON_DOWN | BUTTON_LEFT | BUTTON_RIGHT;

// Indexed by binding slot, so it must follow the slot order of the default tables above.
const int BINDING_BIT[BIND_COUNT] = {BUTTON_UP, BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT,
                                     BUTTON_PAUSE, BUTTON_START, BUTTON_SELECT};
// Presses match the bindings in this order, first match only.
const int PRESS_ORDER[BIND_COUNT] = {BIND_UP, BIND_DOWN, BIND_LEFT, BIND_RIGHT,
                                     BIND_SELECT, BIND_START, BIND_PAUSE};

// A code bound to two buttons fires only the first in PRESS_ORDER: a key bound to both SELECT and
// PAUSE gives SELECT alone.
int first_match(const int32_t* bindings, int code)
{
    for (int b : PRESS_ORDER)
        if (bindings[b] == code)
            return BINDING_BIT[b];
    return 0;
}

// Axis 1 is vertical and axis 0 horizontal; only values past the threshold count, so -32768 on
// axis 1 gives UP while -20000 gives nothing.
int axis_bits(int axis, int value)
{
    if (axis == 1)
        return value < -AXIS_THRESHOLD ? BUTTON_UP : value > AXIS_THRESHOLD ? BUTTON_DOWN : 0;
    if (axis == 0)
        return value < -AXIS_THRESHOLD ? BUTTON_LEFT : value > AXIS_THRESHOLD ? BUTTON_RIGHT : 0;
    return 0;
}

// A hand-edited settings file can hold any number as a key binding.
bool key_down(const Uint8* keys, int code)
{
    return code >= 0 && code < SDLK_LAST && keys[code];
}

void mouse_press(const SDL_MouseButtonEvent& button, int top, int* mouse_x, int* mouse_y, int height,
                 int step, int* row)
{
    // The shift scales window coordinates to the game screen: with shift 1 a click at y=300
    // becomes 150. With no hook there is no scaling.
    int shift = display_link.mouse_shift ? display_link.mouse_shift() : 0;
    int x = button.x >> shift;
    int y = button.y >> shift;
    // With a row wanted, only a click inside the list counts: top 136, step 12, y=150 gives row 2.
    if (row) {
        if (y >= top && y < top + height && step > 0)
            *row = (y - top) / step + 1;
    } else if (mouse_x) {
        *mouse_x = x;
        if (mouse_y)
            *mouse_y = y;
    }
}

} // namespace

void input_defaults()
{
    for (int i = 0; i < BIND_COUNT; i++) {
        key_binding[i] = key_binding_default[i];
        joy_binding[i] = joy_binding_default[i];
    }
}

void input_link_display(const DisplayLink& link)
{
    display_link = link;
}

void joystick_open()
{
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0)
        return;
    // Cleared before trying, so a failed open leaves no joystick.
    joystick = nullptr;
    if (SDL_NumJoysticks() >= 1) {
        joystick = SDL_JoystickOpen(0);
        if (joystick)
            SDL_JoystickEventState(SDL_ENABLE);
    }
}

void joystick_close()
{
    if (joystick)
        SDL_JoystickClose(joystick);
    joystick = nullptr;
}

int poll_events(int* mouse_x, int* mouse_y, int height, int step, int* row)
{
    plat_frame_start();
    // The caller's mouse_y carries the list's top in and may carry a click position out.
    int top = mouse_x && mouse_y ? *mouse_y : 0;
    // Stays -1 unless a click lands on a row during this poll.
    if (row)
        *row = -1;
    int bits = 0;
    SDL_Event e;
    while (plat_poll_event(&e)) {
        switch (e.type) {
        case SDL_KEYDOWN:
            // F11 belongs to the display in every screen; it is never a
            // binding, so the controls menu cannot take it either.
            // With no display mode left the game can only end, in order.
            if (e.key.keysym.sym == SDLK_F11) {
                if (display_link.switch_full_screen && !display_link.switch_full_screen())
                    bits |= BUTTON_QUIT;
                break;
            }
            last_key = e.key.keysym.sym;
            bits |= first_match(key_binding, last_key);
            break;
        case SDL_JOYBUTTONDOWN:
            last_joy_button = e.jbutton.button;
            bits |= first_match(joy_binding, last_joy_button);
            break;
        case SDL_JOYAXISMOTION:
            bits |= axis_bits(e.jaxis.axis, e.jaxis.value);
            break;
        case SDL_MOUSEBUTTONDOWN:
            mouse_press(e.button, top, mouse_x, mouse_y, height, step, row);
            break;
        case SDL_QUIT:
            bits |= BUTTON_QUIT;
            break;
        default:
            break;
        }
    }
    return bits;
}

int read_buttons()
{
    int bits = 0;
    const Uint8* keys = plat_key_state();
    if (keys) {
        for (int b = 0; b < BIND_COUNT; b++)
            if (key_down(keys, key_binding[b]))
                bits |= BINDING_BIT[b];
        // Shift+X skips regardless of bindings, and only from held keys.
        if (keys[SDLK_x] && (keys[SDLK_LSHIFT] || keys[SDLK_RSHIFT]))
            bits |= BUTTON_SKIP;
    }
    if (plat_joystick_ready(joystick)) {
        for (int b = 0; b < BIND_COUNT; b++)
            if (plat_joystick_button(joystick, joy_binding[b]))
                bits |= BINDING_BIT[b];
        bits |= axis_bits(1, plat_joystick_axis(joystick, 1));
        bits |= axis_bits(0, plat_joystick_axis(joystick, 0));
    }
    // No diagonals: a level is walked one axis at a time.
    if ((bits & (BUTTON_UP | BUTTON_DOWN)) && (bits & (BUTTON_LEFT | BUTTON_RIGHT)))
        bits &= ~DIRECTIONS;
    return bits;
}
