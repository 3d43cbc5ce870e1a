/*
 * Tests of the input layer on the headless platform, which feed simulated key, joystick, mouse and
 * quit events and check the button bits: poll_events reports presses and read_buttons reports held
 * state. The fixture resets bindings and game state before each test. It links a display whose
 * scale is read from window_shift, so a test can switch mouse halving on and off. It sets last_key
 * and last_joy_button to -1 so each test can see a press write them.
 */
#include "core/game_state.h"
#include "platform/input.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

namespace {

// Input stands below the display and is handed its scale; here the test's.
int window_shift = 0;

class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_enable();
        input_defaults();
        game_state_reset();
        window_shift = 0;
        // The lambda reads window_shift on every call, so a test that changes it later changes the
        // scale without linking again.
        input_link_display({[] { return window_shift; }, nullptr});
        last_key = -1;
        last_joy_button = -1;
    }
    void TearDown() override
    {
        // An empty link undoes the one from SetUp; the next SetUp links again.
        input_link_display({});
        game_state_reset();
        headless_disable();
    }
};

TEST_F(Input, OneKeyBoundTwiceFiresTheFirstInPressOrderButBothWhenHeld)
{
    struct Case {
        int first, second;   // binding slots sharing one key
        int pressed;         // what a press reports
    };
    // Presses are matched UP, DOWN, LEFT, RIGHT, SELECT, START, PAUSE.
    const Case cases[] = {
        {BIND_LEFT, BIND_SELECT, BUTTON_LEFT},
        {BIND_PAUSE, BIND_SELECT, BUTTON_SELECT},
        {BIND_PAUSE, BIND_START, BUTTON_START},
        {BIND_DOWN, BIND_UP, BUTTON_UP},
    };
    // Indexed by binding slot, so the expected held value for a case is the two slots' bits ORed.
    const int bit[BIND_COUNT] = {BUTTON_UP, BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT,
                                 BUTTON_PAUSE, BUTTON_START, BUTTON_SELECT};
    for (const Case& c : cases) {
        // Restores the default bindings so the previous case's slots no longer hold SDLK_a.
        input_defaults();
        key_binding[c.first] = SDLK_a;
        key_binding[c.second] = SDLK_a;
        headless_key_press(SDLK_a);
        // A press reports one bit only. For LEFT and SELECT both on SDLK_a, LEFT comes first in
        // the match order, so the press gives BUTTON_LEFT.
        EXPECT_EQ(poll_events(), c.pressed);
        EXPECT_EQ(last_key, SDLK_a);

        headless_set_key_held(SDLK_a, true);
        EXPECT_EQ(read_buttons(), bit[c.first] | bit[c.second]);
        headless_release_all_keys();

        // The same for a joystick button bound twice.
        joy_binding[c.first] = 11;
        joy_binding[c.second] = 11;
        headless_joystick_press(11);
        EXPECT_EQ(poll_events(), c.pressed);
        EXPECT_EQ(last_joy_button, 11);
        // Held joystick buttons count only with a stick attached (see the no-joystick test), while
        // the press event above works without one.
        headless_joystick_attach(true);
        headless_joystick_set_button(11, true);
        EXPECT_EQ(read_buttons(), bit[c.first] | bit[c.second]);
        headless_joystick_set_button(11, false);
        headless_joystick_attach(false);
    }
}

TEST_F(Input, HeldDiagonalsCancelAllDirectionsButPressesMayCombine)
{
    headless_set_key_held(SDLK_UP, true);
    headless_set_key_held(SDLK_RIGHT, true);
    headless_set_key_held(SDLK_SPACE, true);
    headless_set_key_held(SDLK_RETURN, true);
    headless_set_key_held(SDLK_ESCAPE, true);
    // UP with RIGHT is a diagonal, so every direction drops out and only the three non-direction
    // buttons remain.
    EXPECT_EQ(read_buttons(), BUTTON_SELECT | BUTTON_START | BUTTON_PAUSE);

    headless_release_all_keys();
    headless_set_key_held(SDLK_UP, true);
    headless_set_key_held(SDLK_DOWN, true);
    // Opposite directions are not a diagonal, and both stay set.
    EXPECT_EQ(read_buttons(), BUTTON_UP | BUTTON_DOWN);

    // A diagonal made of a key and the stick cancels just the same.
    headless_release_all_keys();
    headless_set_key_held(SDLK_LEFT, true);
    headless_joystick_attach(true);
    // Axis 1 at 32767 reads as down, so LEFT plus the stick makes a diagonal and the result is 0.
    headless_joystick_set_axis(1, 32767);
    EXPECT_EQ(read_buttons(), 0);

    headless_key_press(SDLK_UP);
    headless_key_press(SDLK_RIGHT);
    // Presses are not cancelled: UP and RIGHT in one poll both come through.
    EXPECT_EQ(poll_events(), BUTTON_UP | BUTTON_RIGHT);
}

TEST_F(Input, AxisPressesStartOneStepBeyondThirtyOneThousand)
{
    struct Case {
        int axis, value, bits;
    };
    // The magnitude must exceed 31000, so ±31001 fires and ±31000 does not. Axes 2 and 3 never map
    // to a button.
    const Case cases[] = {
        {1, -31000, 0}, {1, -31001, BUTTON_UP}, {1, 31000, 0}, {1, 31001, BUTTON_DOWN},
        {0, -31000, 0}, {0, -31001, BUTTON_LEFT}, {0, 31000, 0}, {0, 31001, BUTTON_RIGHT},
        {0, -32768, BUTTON_LEFT}, {2, 32767, 0}, {3, -32768, 0},
    };
    headless_joystick_attach(true);
    for (const Case& c : cases) {
        headless_joystick_axis_event(c.axis, c.value);
        EXPECT_EQ(poll_events(), c.bits) << "axis " << c.axis << " value " << c.value;
        headless_joystick_set_axis(c.axis, c.value);
        EXPECT_EQ(read_buttons(), c.bits) << "held axis " << c.axis << " value " << c.value;
        // Recentres the axis so its held value does not leak into the next case.
        headless_joystick_set_axis(c.axis, 0);
    }
}

TEST_F(Input, WithoutAJoystickOnlyTheKeyboardCounts)
{
    // No joystick_attach, so neither the held button nor the full-left axis may count.
    headless_joystick_set_button(joy_binding[BIND_START], true);
    headless_joystick_set_axis(0, -32768);
    EXPECT_EQ(read_buttons(), 0);
}

TEST_F(Input, MouseClicksAreHalvedUnderAFilter)
{
    for (int filter : {0, 1}) {
        window_shift = filter;
        int x = -5, y = 0;
        headless_mouse_press(200, 300);
        EXPECT_EQ(poll_events(&x, &y), 0);
        // Shift 1 halves the click, so (200, 300) becomes (100, 150).
        EXPECT_EQ(x, filter ? 100 : 200);
        EXPECT_EQ(y, filter ? 150 : 300);
    }
}

TEST_F(Input, ClicksInsideTheMenuAreaGiveOneBasedRows)
{
    struct Case {
        int click_y, row;
    };
    // Menu area from y 100, 60 pixels high, rows of 20.
    const Case cases[] = {{99, -1}, {100, 1}, {119, 1}, {120, 2}, {159, 3}, {160, -1}, {239, -1}};
    for (int filter : {0, 1}) {
        window_shift = filter;
        for (const Case& c : cases) {
            // Row starts at 77 to show that the poll always writes it.
            int x = 0, y = 100, row = 77;
            // Under the filter the click is doubled, so after halving it lands on click_y. Row is
            // (click_y − 100) / 20 + 1: 119 gives 1, 159 gives 3, and 160 lies past 100 + 60, so
            // it gives −1.
            headless_mouse_press(50, filter ? c.click_y * 2 : c.click_y);
            poll_events(&x, &y, 60, 20, &row);
            EXPECT_EQ(row, c.row) << "click at " << c.click_y << " filter " << filter;
            EXPECT_EQ(y, 100) << "a row query leaves the position alone";
        }
    }
    // Without a click the row is cleared.
    int x = 0, y = 100, row = 3;
    poll_events(&x, &y, 60, 20, &row);
    EXPECT_EQ(row, -1);
}

// The game record is the screens' business: input only reports the close.
TEST_F(Input, WindowCloseIsAPressAndTheQueueStillDrains)
{
    headless_push_quit();
    headless_key_press(SDLK_RETURN);
    // The close and RETURN come back together from one poll, and quit_requested stays 0. The empty
    // second poll shows the queue was drained.
    EXPECT_EQ(poll_events(), BUTTON_QUIT | BUTTON_START);
    EXPECT_EQ(game.quit_requested, 0);
    EXPECT_EQ(poll_events(), 0);
}

// Whether the skip counts is the level loop's question (the code).
TEST_F(Input, LevelSkipNeedsXAndAShiftKey)
{
    headless_set_key_held(SDLK_x, true);
    EXPECT_EQ(read_buttons(), 0);
    headless_set_key_held(SDLK_RSHIFT, true);
    // x counts only alongside a shift key, and either shift works.
    EXPECT_EQ(read_buttons(), BUTTON_SKIP);
    headless_set_key_held(SDLK_RSHIFT, false);
    headless_set_key_held(SDLK_LSHIFT, true);
    EXPECT_EQ(read_buttons(), BUTTON_SKIP);
    headless_set_key_held(SDLK_LSHIFT, false);
    EXPECT_EQ(read_buttons(), 0);
}

TEST_F(Input, BindingsOutsideTheKeyRangeNeverFire)
{
    // Values a hand-edited settings file could hold.
    key_binding[BIND_UP] = -1;
    key_binding[BIND_DOWN] = SDLK_LAST;
    key_binding[BIND_LEFT] = 1 << 30;
    key_binding[BIND_RIGHT] = -2147483647 - 1;
    joy_binding[BIND_START] = -3;
    joy_binding[BIND_SELECT] = 1 << 20;
    headless_joystick_attach(true);
    // Holding every key from 1 below SDLK_LAST means any binding that matched a real key would
    // fire.
    for (int k = 1; k < SDLK_LAST; k++)
        headless_set_key_held((SDLKey)k, true);
    EXPECT_EQ(read_buttons() & (BUTTON_UP | BUTTON_DOWN | BUTTON_LEFT | BUTTON_RIGHT), 0);
    // Key 0 matches none of the out-of-range bindings, so the press reports nothing.
    headless_key_press((SDLKey)0);
    EXPECT_EQ(poll_events(), 0);
}

} // namespace
