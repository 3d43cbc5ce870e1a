#include "menu/settings_menu.h"
#include "menu_fixture.h"

#include <fstream>

namespace {

class SettingsMenu : public MenuTest {
protected:
    int select_sounds = 0;

    void SetUp() override
    {
        MenuTest::SetUp();
        static SettingsMenu* self;
        self = this;
        sound_observer = [](int effect) {
            if (effect == SFX_SELECT)
                self->select_sounds++;
        };
    }

    // Moves the cursor from row 1 down to `row`, one press a frame from
    // frame 1; returns the next free frame.
    uint64_t go_to_row(int row)
    {
        for (int i = 1; i < row; i++)
            script.press(i, SDLK_DOWN);
        return row;
    }
};

TEST_F(SettingsMenu, VolumesWrapAndActAtOnce)
{
    std::vector<int> music, effects;
    script.press(1, SDLK_RIGHT)   // music 100 -> 0
        .press(2, SDLK_LEFT)      // 0 -> 100
        .press(3, SDLK_LEFT)      // 100 -> 90
        .press(4, SDLK_SPACE)     // activation steps up: 100
        .at(5, [&] { music.push_back(mus_volume); })
        .press(5, SDLK_DOWN)
        .press(6, SDLK_RIGHT)     // effects 80 -> 90
        .press(7, SDLK_RIGHT)     // 100
        .press(8, SDLK_RIGHT)     // 0
        .at(9, [&] { effects.push_back(sfx_volume); })
        .press(9, SDLK_LEFT)      // 100
        .at(10, [&] {
            effects.push_back(sfx_volume);
            shot("settings");
        })
        .press(10, SDLK_ESCAPE);
    settings_menu();
    EXPECT_EQ(music, std::vector<int>{100});
    EXPECT_EQ(effects, (std::vector<int>{0, 100}));
    EXPECT_EQ(select_sounds, 4);   // the effects volume is heard at once
    EXPECT_EQ(filter_index, 0);    // nothing else changed
    EXPECT_EQ(full_screen, 0);
}

TEST_F(SettingsMenu, ScreenRowCyclesAndAppliesOnLeaving)
{
    struct Case {
        int start_full, start_filter, presses, full, filter;
    } const cases[] = {
        {0, 0, 1, 0, 1},
        {0, 0, 2, 1, 1},
        {0, 0, 3, 0, 0},
        {0, 3, 1, 1, 3},
        {1, 4, 1, 0, 0},
        {1, 0, 1, 0, 0},   // the state a reset leaves steps to 320 x 240
    };
    for (const Case& c : cases) {
        headless_enable();
        full_screen = c.start_full;
        filter_index = c.start_filter;
        ASSERT_TRUE(set_video_mode());
        Script s;
        for (int i = 1; i <= 3; i++)
            s.press(i, SDLK_DOWN);
        for (int i = 0; i < c.presses; i++)
            s.press(4 + i, SDLK_RETURN);
        bool display_unchanged = true;
        SDL_Surface* window_before = window;
        s.every_frame([&](uint64_t) { display_unchanged = display_unchanged && window == window_before; });
        s.press(4 + c.presses, SDLK_ESCAPE);
        s.install();
        settings_menu();
        EXPECT_TRUE(display_unchanged);
        EXPECT_EQ(full_screen != 0, c.full != 0) << c.start_full << c.start_filter << c.presses;
        EXPECT_EQ(filter_index, c.filter) << c.start_full << c.start_filter << c.presses;
        EXPECT_EQ(window != nullptr, c.filter != 0);
    }
}

TEST_F(SettingsMenu, ADisplayThatRefusesEveryModeEndsTheGameInOrder)
{
    headless_enable();
    full_screen = 0;
    filter_index = 0;
    ASSERT_TRUE(set_video_mode());
    Script s;
    for (int i = 1; i <= 3; i++)
        s.press(i, SDLK_DOWN);
    s.press(4, SDLK_RETURN).press(5, SDLK_ESCAPE);
    s.install();
    headless_refuse_video_modes(2);   // the new mode and the way back
    testing::internal::CaptureStdout();
    settings_menu();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.quit_requested, 1);
}

TEST_F(SettingsMenu, ScalingRowStepsOnlyWithAFilter)
{
    struct Case {
        int start_filter;
        SDLKey key;
        int filter;
    } const cases[] = {
        {0, SDLK_LEFT, 0}, {0, SDLK_RIGHT, 0}, {0, SDLK_RETURN, 0},
        {1, SDLK_LEFT, 5}, {5, SDLK_RIGHT, 1}, {2, SDLK_RETURN, 3},
    };
    for (const Case& c : cases) {
        headless_enable();
        full_screen = 0;
        filter_index = c.start_filter;
        ASSERT_TRUE(set_video_mode());
        SDL_Surface* screen_before = screen;
        Script s;
        for (int i = 1; i <= 4; i++)
            s.press(i, SDLK_DOWN);
        s.press(5, c.key).press(6, SDLK_ESCAPE).install();
        settings_menu();
        EXPECT_EQ(filter_index, c.filter) << c.start_filter << " " << c.key;
        // Nothing changed: the display is not made again.
        if (c.filter == c.start_filter) {
            EXPECT_EQ(screen, screen_before);
        }
    }
}

TEST_F(SettingsMenu, ResetRestoresDefaultsAndRemovesTheHighscores)
{
    mus_volume = 30;
    sfx_volume = 10;
    key_binding[BIND_UP] = 'w';
    joy_binding[BIND_START] = 11;
    highscores[0].score = 99999;
    highscore_save();
    uint64_t row = go_to_row(6);
    script.press(row, SDLK_RETURN).press(row + 1, SDLK_ESCAPE);
    settings_menu();
    EXPECT_EQ(mus_volume, 100);
    EXPECT_EQ(sfx_volume, 80);
    for (int i = 0; i < BIND_COUNT; i++) {
        EXPECT_EQ(key_binding[i], key_binding_default[i]);
        EXPECT_EQ(joy_binding[i], joy_binding_default[i]);
    }
    EXPECT_NE(full_screen, 0);
    EXPECT_EQ(filter_index, 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/vorp.hi"));
    EXPECT_LT(highscores[0].score, 570);
}

TEST_F(SettingsMenu, MouseSelectsAndActivatesRows)
{
    // Row 2 (effects) is at y 148..159: first click selects, second steps.
    script.click(1, 100, 150).click(2, 100, 150).click(3, 100, 210).click(4, 100, 210);
    settings_menu();
    EXPECT_EQ(sfx_volume, 90);
    EXPECT_EQ(frames(), 4u);
}

TEST_F(SettingsMenu, WindowCloseLeavesWithoutDrawing)
{
    script.at(2, [] { headless_push_quit(); });
    settings_menu();
    EXPECT_EQ(game.quit_requested, 1);
    EXPECT_EQ(frames(), 2u);
    EXPECT_EQ(headless_flip_count(), 1u);
}

using ControlsMenu = SettingsMenu;

TEST_F(ControlsMenu, EscapeCanBeBoundToUp)
{
    // START on UP, then Escape: bound, not leaving. Escape is now UP, so it
    // moves the cursor from UP to BACK, and START leaves.
    script.press(1, SDLK_RETURN).press(2, SDLK_ESCAPE).press(3, SDLK_ESCAPE).press(4, SDLK_RETURN);
    controls_menu();
    EXPECT_EQ(key_binding[BIND_UP], SDLK_ESCAPE);
    EXPECT_EQ(key_binding[BIND_PAUSE], SDLK_ESCAPE);
    EXPECT_EQ(frames(), 4u);   // one poll on entry, then one a pass
}

TEST_F(ControlsMenu, JoystickButtonsBindToo)
{
    headless_joystick_attach(true);
    script.press(1, SDLK_DOWN)
        .press(2, SDLK_SPACE)
        .at(3, [] { headless_joystick_press(12); })
        .press(4, SDLK_ESCAPE);
    controls_menu();
    EXPECT_EQ(joy_binding[BIND_DOWN], 12);
    EXPECT_EQ(key_binding[BIND_DOWN], SDLK_DOWN);
    if (pictures_present())
        shot("controls");
}

TEST_F(ControlsMenu, WaitEndsWhenTheCursorReachesBack)
{
    // START on SELECT (row 7), then the joystick pushes the cursor down to
    // BACK: there is no eighth button to bind, so the wait is over and the
    // next Return leaves instead of being captured.
    headless_joystick_attach(true);
    for (int i = 1; i <= 6; i++)
        script.press(i, SDLK_DOWN);
    script.press(7, SDLK_RETURN)
        .at(8, [] { headless_joystick_axis_event(1, 32000); })
        .press(9, SDLK_RETURN)
        .press(11, SDLK_ESCAPE);
    controls_menu();
    EXPECT_EQ(frames(), 9u);
    for (int i = 0; i < BIND_COUNT; i++) {
        EXPECT_EQ(key_binding[i], key_binding_default[i]) << i;
        EXPECT_EQ(joy_binding[i], joy_binding_default[i]) << i;
    }
}

TEST_F(ControlsMenu, MouseMovesTheCursorAndLeavesOnBack)
{
    // BACK is row 8, y 220..231.
    script.click(1, 100, 225).click(2, 100, 225);
    controls_menu();
    EXPECT_EQ(frames(), 2u);
    for (int i = 0; i < BIND_COUNT; i++)
        EXPECT_EQ(key_binding[i], key_binding_default[i]);
}

} // namespace
