#include "menu/password_screen.h"
#include "menu_fixture.h"

namespace {

using PasswordScreen = MenuTest;

// Types `code` from frame 1 and submits it with Return.
void enter(Script& s, const char* code)
{
    s.type(1, code).press(1 + strlen(code), SDLK_RETURN);
}

TEST_F(PasswordScreen, CodesAndPasswords)
{
    struct Case {
        const char* typed;
        bool classic_before;
        int level;
        int bonus_lives, keep, time, classic, last_level, skip;
    } const cases[] = {
        {"qube", false, 5, 3, 0, 0, 0, 48, 0},
        {"frob", false, 5, 0, 1, 0, 0, 48, 0},
        {"zimp", false, 5, 0, 0, 999, 0, 48, 0},
        {"jolt", false, 1, 0, 0, 0, 1, 32, 0},
        {"mirt", false, 5, 0, 0, 0, 0, 48, 1},
        {"opad", false, 17, 0, 0, 0, 0, 48, 0},   // level 17
        {"gawu", false, 48, 0, 0, 0, 0, 48, 0},
        {"aaaa", false, 5, 0, 0, 0, 0, 48, 0},    // no level has it
        {"doef", false, 5, 0, 0, 0, 0, 48, 0},    // level 49: not playable
        {"edeg", true, 5, 0, 0, 0, 1, 32, 0},     // level 41, above the classic set
        {"ypyl", true, 32, 0, 0, 0, 1, 32, 0},
    };
    for (const Case& c : cases) {
        headless_enable();
        game_state_reset();
        game.level = 5;
        if (c.classic_before) {
            game.classic_mode = 1;
            game.last_level = 32;
        }
        Script s;
        enter(s, c.typed);
        s.install();
        uint32_t before = plat_ticks();
        password_screen();
        EXPECT_EQ(frames(), 5u) << c.typed;
        EXPECT_GE(plat_ticks() - before, 1000u) << "the verdict stays a second";
        EXPECT_EQ(game.level, c.level) << c.typed;
        EXPECT_EQ(game.start_bonus_lives, c.bonus_lives) << c.typed;
        EXPECT_EQ(game.keep_lives, c.keep) << c.typed;
        EXPECT_EQ(game.bonus_time, c.time) << c.typed;
        EXPECT_EQ(game.classic_mode, c.classic) << c.typed;
        EXPECT_EQ(game.last_level, c.last_level) << c.typed;
        EXPECT_EQ(game.level_skip_enabled, c.skip) << c.typed;
    }
}

TEST_F(PasswordScreen, ReopeningCancelsTheShortLivedCodes)
{
    for (const char* code : {"qube", "frob", "zimp", "mirt", "jolt"}) {
        headless_enable();
        Script s;
        enter(s, code);
        s.install();
        password_screen();
    }
    headless_enable();
    Script s;
    enter(s, "xxxx");
    s.install();
    password_screen();
    EXPECT_EQ(game.start_bonus_lives, 0);
    EXPECT_EQ(game.keep_lives, 0);
    EXPECT_EQ(game.bonus_time, 0);
    EXPECT_EQ(game.level_skip_enabled, 1);
    EXPECT_EQ(game.classic_mode, 1);
    EXPECT_EQ(game.last_level, 32);
}

TEST_F(PasswordScreen, FifthLetterIgnoredAndBackspaceBlanksTheLast)
{
    // "SOVX" + "Q" (ignored), Backspace, "A": SOVA is level 8.
    script.type(1, "sovxq").press(6, SDLK_BACKSPACE).type(7, "a").press(8, SDLK_RETURN);
    password_screen();
    EXPECT_EQ(game.level, 8);
}

TEST_F(PasswordScreen, BackspaceAtTheFirstPlaceShiftsTheRestLeft)
{
    // "XSOV", LEFT held until the cursor reaches place 0 (steps on frames
    // 6, 12, 18, 24), Backspace gives "SOV ", then RIGHT three times and
    // "A" at place 3: SOVA.
    script.type(1, "xsov")
        .hold(6, SDLK_LEFT, 24)
        .press(31, SDLK_BACKSPACE)
        .hold(32, SDLK_RIGHT, 13)
        .type(50, "a")
        .press(51, SDLK_RETURN);
    password_screen();
    EXPECT_EQ(game.level, 8);
}

TEST_F(PasswordScreen, HeldButtonStepsEverySixthFrame)
{
    // DOWN held 13 frames steps A -> D (frames 1, 7, 13); RIGHT, "A"; UP
    // held 26 frames steps A -> V (28, 34, 40, 46, 52); RIGHT, "R": DAVR is
    // level 33. Any other repeat rate gives a different letter.
    script.hold(1, SDLK_DOWN, 13)
        .hold(20, SDLK_RIGHT, 1)
        .type(27, "a")
        .hold(28, SDLK_UP, 26)
        .hold(58, SDLK_RIGHT, 1)
        .type(64, "r")
        .press(65, SDLK_RETURN);
    password_screen();
    EXPECT_EQ(game.level, 33);
}

TEST_F(PasswordScreen, KeysTypedRightAfterAStepAreLost)
{
    // RIGHT steps on frame 1; the "z" of frame 3 falls into the delay.
    script.hold(1, SDLK_RIGHT, 1).type(3, "z").type(10, "kab").press(13, SDLK_RETURN);
    password_screen();
    EXPECT_EQ(game.level, 7);   // AKAB
}

TEST_F(PasswordScreen, UpAndDownWrapAndDoNothingAfterTheLastLetter)
{
    // UP on A gives Z; cursor to place 4, where UP/DOWN are idle; back to
    // place 1 and "AFE" typed: ZAFE, level 45.
    ASSERT_STREQ(password_table[44], "ZAFE");
    script.hold(1, SDLK_UP, 1)
        .hold(10, SDLK_RIGHT, 19)   // steps on 10, 16, 22, 28: place 4
        .hold(30, SDLK_DOWN, 12)
        .hold(45, SDLK_LEFT, 13)    // steps on 45, 51, 57: place 1
        .type(64, "afe")            // one letter a frame: 64, 65, 66
        .press(67, SDLK_RETURN);
    password_screen();
    EXPECT_EQ(game.level, 45);
}

TEST_F(PasswordScreen, MouseSelectsStepsAndSubmits)
{
    // Click place 1 (moves), click it again (steps A -> B), then click
    // below the box to submit: ABAA is no password, so level stays; then the
    // same with the steps leading to "AKAB".
    script.click(1, 146, 170).click(2, 146, 170).click(3, 160, 220);
    password_screen();
    EXPECT_EQ(frames(), 3u);
    EXPECT_EQ(game.level, 1);

    headless_enable();
    Script s;
    s.click(1, 146, 170);
    for (int i = 0; i < 10; i++)   // A -> K, one step every sixth frame
        s.click(2 + 6 * i, 146, 170);
    s.click(70, 176, 170).type(71, "b").click(72, 20, 20);
    s.install();
    password_screen();
    EXPECT_EQ(game.level, 7);
}

TEST_F(PasswordScreen, WindowCloseLeavesAtOnce)
{
    script.type(1, "qu").at(3, [] { headless_push_quit(); });
    password_screen();
    EXPECT_EQ(frames(), 3u);
    EXPECT_EQ(game.quit_requested, 1);
}

TEST_F(PasswordScreen, VerdictsAreShown)
{
    if (!pictures_present())
        GTEST_SKIP() << "pictures not built";
    // Each verdict paints the message area; level skip only the small line.
    auto message = [] { return screen_region(60, 190, 200, 16); };
    auto small_line = [] { return screen_region(76, 210, 176, 8); };
    std::map<std::string, std::pair<std::vector<Uint16>, std::vector<Uint16>>> seen;
    for (const char* code : {"xxxx", "mirt", "qube"}) {
        headless_enable();
        game_state_reset();
        Script s;
        enter(s, code);
        s.install();
        password_screen();
        seen[code] = {message(), small_line()};
        shot((std::string("password-") + code).c_str());
    }
    EXPECT_NE(seen["xxxx"].first, seen["mirt"].first);
    EXPECT_NE(seen["qube"].first, seen["mirt"].first);
    EXPECT_EQ(seen["xxxx"].second, seen["mirt"].second);
}

} // namespace

#include "game/level_pack.h"

namespace {

// With a custom pack only its own levels have passwords, and the classic
// code has no set to switch to.
TEST_F(PasswordScreen, PackTakesOnlyItsOwnPasswords)
{
    std::string error;
    ASSERT_TRUE(level_pack_open(std::string(VORP_SOURCE_DIR) + "/tests/packs/tiny", error)) << error;
    std::string level3 = password_for_level(3), level4 = password_for_level(4);
    for (std::string& code : {std::ref(level3), std::ref(level4)})
        for (char& ch : code)
            ch = (char)tolower((unsigned char)ch);
    struct Case {
        std::string typed;
        int level, classic, last_level;
    } const cases[] = {
        {"jolt", 5, 0, 3},
        {level3, 3, 0, 3},
        {level4, 5, 0, 3},
    };
    for (const Case& c : cases) {
        headless_enable();
        game_state_reset();
        game.level = 5;
        game.last_level = level_pack_count();
        Script s;
        enter(s, c.typed.c_str());
        s.install();
        password_screen();
        EXPECT_EQ(game.level, c.level) << c.typed;
        EXPECT_EQ(game.classic_mode, c.classic) << c.typed;
        EXPECT_EQ(game.last_level, c.last_level) << c.typed;
    }
    level_pack_close();
}

} // namespace
