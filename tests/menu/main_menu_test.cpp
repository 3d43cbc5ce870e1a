/*
 * Tests the main menu and its title scroller by driving them poll by poll on the headless display
 * with scripted keys, clicks and per-frame hooks. Each looped case re-enables the display and
 * resets the game state first, then checks the number of polls, whether a quit was requested and
 * the level chosen. Row 1 is RUN VORP, row 2 CONTINUE and row 5 EXIT. Other cases cover the
 * highscore table that interrupts the menu and the scroller's text and motion.
 */
#include "menu/main_menu.h"
#include "menu/title_scroller.h"
#include "menu_fixture.h"

#include <numeric>

namespace {

using MainMenu = MenuTest;

// Logical centre of a menu row (1..5).
int row_y(int row)
{
    // Rows start at y 100 and are 24 apart; the extra 10 aims inside the row, so row 2 gives 100 +
    // 24 + 10 = 134.
    return 100 + 24 * (row - 1) + 10;
}

// UP from RUN VORP wraps to EXIT; four DOWNs also land on EXIT and a fifth wraps back, so quitting
// depends only on where the cursor ends.
TEST_F(MainMenu, CursorWrapsBothWays)
{
    struct Case {
        std::vector<SDLKey> keys;   // one a frame, then START
        bool quits;
    } const cases[] = {
        {{SDLK_UP}, true},                          // RUN VORP -> EXIT
        {{SDLK_UP, SDLK_DOWN}, false},              // EXIT -> RUN VORP
        {{SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN}, true},
        {{SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN}, false},
    };
    for (const Case& c : cases) {
        headless_enable();
        game_state_reset();
        Script s;
        for (size_t i = 0; i < c.keys.size(); i++)
            s.press(i + 1, c.keys[i]);
        // Return comes on the frame after the last move, so the menu ends on poll keys + 1.
        s.press(c.keys.size() + 1, SDLK_RETURN);
        s.install();
        main_menu();
        EXPECT_EQ(game.quit_requested, c.quits ? 1 : 0) << c.keys.size();
        EXPECT_EQ(game.level, 1);
        EXPECT_EQ(frames(), c.keys.size() + 1);
    }
}

TEST_F(MainMenu, EscapeEndsTheGame)
{
    script.at(3, [] { shot("main-menu"); }).press(3, SDLK_ESCAPE);
    main_menu();
    EXPECT_EQ(game.quit_requested, 1);
    EXPECT_EQ(frames(), 3u);
}

TEST_F(MainMenu, WindowCloseEndsTheMenu)
{
    script.at(2, [] { headless_push_quit(); });
    main_menu();
    EXPECT_EQ(game.quit_requested, 1);
    EXPECT_EQ(frames(), 2u);
}

TEST_F(MainMenu, ContinueStartsFromTheLastPassword)
{
    struct Case {
        const char* last;
        bool classic;
        int level;
    } const cases[] = {
        {"AAAA", false, 1},
        {password_table[16], false, 17},
        {password_table[47], false, 48},
        {password_table[39], true, 1},   // the classic set has 32 levels
        {password_table[31], true, 32},
    };
    for (const Case& c : cases) {
        headless_enable();
        game_state_reset();
        // Five bytes copies the four letters and the terminator.
        memcpy(last_pw, c.last, 5);
        // Capping the last level at 32 makes the level 40 password fall back to level 1.
        if (c.classic) {
            game.classic_mode = 1;
            game.last_level = 32;
        }
        Script s;
        // The first click only selects CONTINUE; the second starts.
        s.click(1, 120, row_y(2)).click(3, 120, row_y(2)).install();
        main_menu();
        EXPECT_EQ(frames(), 3u) << c.last;
        EXPECT_EQ(game.quit_requested, 0);
        EXPECT_EQ(game.level, c.level) << c.last;
    }
}

TEST_F(MainMenu, ClickOnTheSelectedExitRowExits)
{
    script.click(1, 100, row_y(5)).click(2, 100, row_y(5));
    main_menu();
    EXPECT_EQ(game.quit_requested, 1);
    EXPECT_EQ(frames(), 2u);
}

TEST_F(MainMenu, ClicksOutsideTheListDoNothing)
{
    // y 99 is just above the first row and y 220 below the list, so the cursor stays on RUN VORP
    // and Return starts a game.
    script.click(1, 100, 99).click(2, 100, 220).click(3, 100, 99).press(4, SDLK_RETURN);
    main_menu();
    EXPECT_EQ(game.quit_requested, 0);   // still on RUN VORP
    EXPECT_EQ(frames(), 4u);
}

TEST_F(MainMenu, LeftAndRightSwitchThePictureSetOnRunVorpOnly)
{
    std::vector<int> seen;
    script.press(1, SDLK_LEFT)
        .at(2, [&] { seen.push_back(gfx_scheme); })
        .press(2, SDLK_RIGHT)
        .at(3, [&] { seen.push_back(gfx_scheme); })
        .press(3, SDLK_RIGHT)
        .press(4, SDLK_RIGHT)
        .at(5, [&] { seen.push_back(gfx_scheme); })
        .press(5, SDLK_DOWN)
        .press(6, SDLK_LEFT)
        .at(7, [&] { seen.push_back(gfx_scheme); })
        .press(7, SDLK_ESCAPE);
    main_menu();
    // LEFT from set 0 wraps to 2, RIGHT goes back to 0, two RIGHTs reach 2. Off RUN VORP, LEFT
    // leaves 2 unchanged. Each value is read the frame after its press.
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 2, 2}));
}

TEST_F(MainMenu, HighscoreTableComesUpEveryThirtySeconds)
{
    // Escape during the table only closes the table; a second one, right
    // after, ends the game. Cursor moves do not delay the table.
    uint32_t start = plat_ticks();
    uint64_t table_escape = 0;
    // A DOWN and an UP early in the wait must not restart the 30 second timer.
    script.press(5, SDLK_DOWN).press(500, SDLK_UP).every_frame([&](uint64_t frame) {
        // The first frame past 30.5 seconds falls inside the table, so this Escape closes only the
        // table. The one two frames later ends the menu.
        if (!table_escape && plat_ticks() - start > 30500) {
            table_escape = frame;
            headless_key_press(SDLK_ESCAPE);
        } else if (table_escape && frame == table_escape + 2) {
            headless_key_press(SDLK_ESCAPE);
        }
    });
    main_menu();
    EXPECT_EQ(game.quit_requested, 1);
    ASSERT_NE(table_escape, 0u);
    EXPECT_EQ(frames(), table_escape + 2);
}

TEST_F(MainMenu, NewHighscoreShowsTheTableFirst)
{
    // A nonzero place makes the menu show the table before anything else and clear the place.
    game.highscore_place = 3;
    script.press(1, SDLK_ESCAPE).press(2, SDLK_ESCAPE);
    main_menu();
    EXPECT_EQ(game.highscore_place, 0);
    EXPECT_EQ(frames(), 2u);   // the first Escape went to the table
    EXPECT_EQ(game.quit_requested, 1);
}

TEST_F(MainMenu, ScrollerTextFitsTheSmallFont)
{
    std::string text = scroller_text;
    // Forty leading blanks plus twelve trailing characters need more than 52.
    ASSERT_GT(text.size(), 52u);
    EXPECT_EQ(text.substr(0, 40), std::string(40, ' '));
    EXPECT_EQ(text.substr(text.size() - 12), std::string(11, ' ') + "~");
    EXPECT_NE(text[40], ' ');
    EXPECT_NE(text[text.size() - 13], ' ');
    EXPECT_EQ(text.find('~'), text.size() - 1);
    for (char c : text)
        EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || strchr(" !,.:-?+%*()~", c)) << c;
}

TEST_F(MainMenu, ScrollerWobblesEvery64FramesAndWraps)
{
    if (!pictures_present())
        GTEST_SKIP() << "pictures not built";
    // Two calls a whole text length apart draw the same strip.
    auto strip = [] { return screen_region(0, 200, 320, 40); };
    // Clearing before each call makes a strip show only what that call drew.
    auto blank = [] { SDL_FillRect(screen, nullptr, 0); };
    int length = (int)strlen(scroller_text);
    // The starting height (224) is not on the wobble's cycle; one call in,
    // the scroller is.
    title_scroller();
    blank();
    title_scroller();
    auto first = strip();
    bool differs = false;
    for (int i = 1; i < 64; i++) {
        blank();
        title_scroller();
        differs = differs || strip() != first;
    }
    EXPECT_TRUE(differs);
    // The text comes round after length * 8 calls, the wobble after 64.
    int period = std::lcm(length * 8, 64);
    // Sixty-three calls have already run since the reference. This loop plus the next call makes
    // exactly period calls after it.
    for (int i = 64; i < period; i++)
        title_scroller();
    blank();
    title_scroller();
    EXPECT_EQ(strip(), first);
}

} // namespace
