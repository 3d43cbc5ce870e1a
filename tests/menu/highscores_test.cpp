#include "menu/highscores.h"
#include "menu_fixture.h"

#include <fstream>
#include <sstream>

namespace {

class Highscores : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        reset_table();
    }

    static void reset_table()
    {
        for (int i = 0; i < HIGHSCORE_ENTRIES; i++) {
            highscores[i].score = 600 - 100 * i;   // 600 .. 100
            highscore_set_name(highscores[i].name, "OLD");
        }
    }

    // Runs the name entry for a fresh entry at index 0 with the script.
    std::string enter_name()
    {
        script.install();
        highscore_name_entry(0);
        return highscores[0].name;
    }

    static bool is_default_name(const std::string& name)
    {
        for (const char* d : default_names)
            if (name == d)
                return true;
        return false;
    }
};

TEST_F(Highscores, InsertFindsThePlaceBelowEqualScores)
{
    struct Case {
        int score, place;
    } const cases[] = {
        {100, 0}, {99, 0}, {101, 6}, {600, 2}, {601, 1}, {350, 4},
    };
    for (const Case& c : cases) {
        reset_table();
        headless_enable();
        Script s;
        s.press(1, SDLK_RETURN).install();
        int place = highscore_insert(c.score);
        EXPECT_EQ(place, c.place) << c.score;
        if (place == 0) {
            EXPECT_EQ(frames(), 0u) << "no name entry";
            EXPECT_EQ(highscores[5].score, 100);
            continue;
        }
        EXPECT_EQ(highscores[place - 1].score, c.score);
        for (int i = 0; i < HIGHSCORE_ENTRIES - 1; i++)
            EXPECT_GE(highscores[i].score, highscores[i + 1].score);
        // Entries below moved down one place; the last one dropped out.
        if (place < HIGHSCORE_ENTRIES) {
            EXPECT_EQ(highscores[place].score, 600 - 100 * (place - 1));
        }
    }
}

TEST_F(Highscores, ConfirmingABlankNameGivesADefaultOne)
{
    script.press(1, SDLK_RETURN);
    EXPECT_TRUE(is_default_name(enter_name()));
}

TEST_F(Highscores, ClickingOutsideTheFieldConfirms)
{
    script.click(1, 20, 20);
    EXPECT_TRUE(is_default_name(enter_name()));
    EXPECT_EQ(frames(), 1u);

    headless_enable();
    Script s;
    s.type(1, "a").click(2, 300, 100);
    script = s;
    EXPECT_EQ(enter_name(), "A     ");
}

TEST_F(Highscores, ThreeLettersAreSavedWithThreeBlanks)
{
    script.type(1, "abc").press(4, SDLK_RETURN);
    EXPECT_EQ(enter_name(), "ABC   ");
    highscore_save();
    std::ifstream in(dir + "/vorp.hi", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ASSERT_EQ(bytes.str().size(), 66u);
    EXPECT_EQ(bytes.str().substr(24, 7), std::string("ABC   \0", 7));
}

TEST_F(Highscores, TypingFillsSixPlacesAndBackspaceWorksDuringTheDelay)
{
    // Seven characters: six fill the name, the cursor rests at place 6;
    // Backspace blanks the last; LEFT steps (delay) and the "9" typed in
    // the delay still lands; "." is not a name character. (Space would be
    // SELECT and end the entry.)
    script.type(1, "abc1xfg")
        .at(8, [] { shot("name-entry"); })
        .press(8, SDLK_BACKSPACE)
        .hold(9, SDLK_LEFT, 1)
        .type(10, "9.")
        .press(12, SDLK_RETURN);
    EXPECT_EQ(enter_name(), "ABC19 ");
}

TEST_F(Highscores, UpAndDownWalkTheLetterWheel)
{
    // "a", LEFT: cursor on A. UP gives 9, DOWN back to A; then "z", LEFT,
    // DOWN twice: blank, then 0.
    script.type(1, "a")
        .hold(2, SDLK_LEFT, 1)
        .hold(8, SDLK_UP, 1)
        .at(10, [] { EXPECT_EQ(highscores[0].name[0], '9'); })
        .hold(14, SDLK_DOWN, 1)
        .at(16, [] { EXPECT_EQ(highscores[0].name[0], 'A'); })
        .type(20, "z")
        .hold(21, SDLK_LEFT, 1)
        .hold(27, SDLK_DOWN, 1)
        .at(29, [] { EXPECT_EQ(highscores[0].name[0], ' '); })
        .hold(33, SDLK_DOWN, 1)
        .press(40, SDLK_RETURN);
    EXPECT_EQ(enter_name(), "0     ");
}

TEST_F(Highscores, ClickOnTheCursorColumnStepsTheLetter)
{
    // The name is drawn at y 200; its columns are 15 pixels from x 115.
    script.click(1, 140, 210)      // column 1: cursor moves
        .click(2, 140, 210)        // steps blank -> 0
        .click(8, 140, 225)        // -> 1 (the cursor row counts too)
        .press(9, SDLK_RETURN);
    EXPECT_EQ(enter_name(), " 1    ");
}

TEST_F(Highscores, WindowCloseKeepsTheNameAsTyped)
{
    script.type(1, "x").at(2, [] { headless_push_quit(); });
    EXPECT_EQ(enter_name(), "X     ");
    EXPECT_EQ(game.quit_requested, 1);

    reset_table();
    headless_enable();
    Script s;
    s.at(1, [] { headless_push_quit(); });
    script = s;
    EXPECT_EQ(enter_name(), "      ");   // no default name then
}

TEST_F(Highscores, TableEndsAfterThirtySecondsOrOnAnyButton)
{
    game.highscore_place = 2;
    uint32_t start = plat_ticks();
    highscore_show();
    uint32_t shown = plat_ticks() - start;
    EXPECT_GE(shown, 30000u);
    EXPECT_LT(shown, 30100u);
    EXPECT_EQ(game.highscore_place, 0);

    for (SDLKey key : {SDLK_LEFT, SDLK_ESCAPE, SDLK_SPACE}) {
        headless_enable();
        Script s;
        s.press(5, key).install();
        highscore_show();
        EXPECT_EQ(frames(), 5u) << key;
    }
}

TEST_F(Highscores, NewPlaceNumberBlinks)
{
    if (!pictures_present())
        GTEST_SKIP() << "pictures not built";
    game.highscore_place = 3;
    // Place numbers sit at x 80..95; row i at y 140 + 12 i. The hook of a
    // frame sees what the previous frame drew.
    std::map<uint64_t, std::vector<Uint16>> place3, place2;
    script.every_frame([&](uint64_t frame) {
        if (frame >= 2) {
            place3[frame - 1] = screen_region(80, 164, 16, 8);
            place2[frame - 1] = screen_region(80, 152, 16, 8);
        }
        if (frame == 12)
            shot("highscores-blink");
    }).press(40, SDLK_RETURN);
    script.install();
    highscore_show();
    // Frames 1..8 show the number, 9..16 hide it, 17..24 show it again.
    EXPECT_EQ(place3[1], place3[8]);
    EXPECT_NE(place3[8], place3[9]);
    EXPECT_EQ(place3[9], place3[16]);
    EXPECT_EQ(place3[1], place3[17]);
    EXPECT_EQ(place2[8], place2[9]);
}

} // namespace
