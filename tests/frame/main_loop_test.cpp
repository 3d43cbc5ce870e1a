#include "core/game_state.h"
#include "frame/main_loop.h"
#include "data/settings.h"
#include "game/level_code.h"
#include "game/level_text.h"
#include "game/shared_level.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Every call the cycle makes is logged; the menu and the level loop follow
// scripts of verdicts.
std::vector<std::string> calls;
// Each step is one visit's action. It may change `game` to choose how that menu visit or level
// ends.
std::vector<std::function<void()>> menu_script;
std::vector<std::function<void()>> level_script;
size_t menu_step, level_step;
// Feeds `display_startup`'s return, so a test can make startup fail.
bool display_ok;

void log(const std::string& s) { calls.push_back(s); }

MainLoopOps scripted_ops()
{
    MainLoopOps ops;
    ops.input_defaults = [] { log("input_defaults"); };
    ops.archive_open_all = [] { log("archive_open_all"); };
    ops.settings_load_display = [] { log("settings_load_display"); };
    ops.settings_load = [] { log("settings_load"); };
    ops.display_startup = [] { log("display_startup"); return display_ok; };
    ops.highscore_load = [] { log("highscore_load"); };
    ops.intro_run = [] { log("intro_run"); };
    ops.credits_scroll = [] { log("credits_scroll"); };
    // Logged as track then repeat. `music_start 4 -1` is track 4 with repeat -1.
    ops.music_start = [](int track, int repeat) { log("music_start " + std::to_string(track) + " " + std::to_string(repeat)); };
    ops.music_resume = [] { log("music_resume"); };
    ops.main_menu = [] {
        log("main_menu");
        // With an empty script, the first menu visit quits, which ends the program.
        if (menu_step < menu_script.size())
            menu_script[menu_step++]();
        else
            game.quit_requested = 1;
    };
    ops.debug_level_select = [] { log("debug_level_select"); };
    ops.load_level = [](int level, int classic) { log("load_level " + std::to_string(level) + " " + std::to_string(classic)); };
    ops.run_level = [] {
        // Logs lives and score as each level begins, so the log shows what each attempt started
        // with.
        log("run_level lives=" + std::to_string(game.lives) + " score=" + std::to_string(game.score));
        if (level_step < level_script.size())
            level_script[level_step++]();
        else
            game.quit_requested = 1;
    };
    // The returned place 2 is what a test later finds in `game.highscore_place`.
    ops.highscore_insert = [](int score) { log("highscore_insert " + std::to_string(score)); return 2; };
    ops.highscore_save = [] { log("highscore_save"); };
    ops.settings_save = [] { log("settings_save"); };
    ops.audio_shutdown = [] { log("audio_shutdown"); };
    ops.archive_close_all = [] { log("archive_close_all"); };
    ops.display_shutdown = [] { log("display_shutdown"); };
    return ops;
}

// Verdicts a level can leave.
void complete() { game.level += 1; game.score += 150; }
// From the tests' results: continue_choice 0 goes to game over once lives reach zero, 2 replays
// the same level, and 1 (used inline) continues at the lost level.
void lose() { game.lives -= 1; game.continue_choice = 0; }
void restart() { game.lives -= 1; game.continue_choice = 2; }
void quit() { game.quit_requested = 1; }

// argc is the vector's size, and the default argv holds only the program name.
int run(std::vector<const char*> args = {"vorp"})
{
    return vorp_main((int)args.size(), const_cast<char**>(args.data()), scripted_ops());
}

// Counts exact matches, so `load_level 1 0` does not match `load_level 1 1`.
size_t count(const std::string& call)
{
    size_t n = 0;
    for (const auto& c : calls)
        n += c == call;
    return n;
}

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game_state_reset();
        calls.clear();
        menu_script.clear();
        level_script.clear();
        menu_step = level_step = 0;
        display_ok = true;
    }
};

// The tail of every run that started a display, in this order.
const std::vector<std::string> shutdown_calls = {"highscore_save", "settings_save", "audio_shutdown",
                                                 "archive_close_all", "display_shutdown"};

TEST_F(MainLoopTest, QuitInTheMenuStartsAndShutsDownInOrder)
{
    EXPECT_EQ(run(), 0);
    // Ten startup calls, ending with menu music (track 1, repeat -1) and the first menu visit.
    std::vector<std::string> expected = {"input_defaults", "archive_open_all", "settings_load_display",
                                         "settings_load", "display_startup", "highscore_load", "intro_run",
                                         "credits_scroll", "music_start 1 -1", "main_menu"};
    expected.insert(expected.end(), shutdown_calls.begin(), shutdown_calls.end());
    EXPECT_EQ(calls, expected);
}

TEST_F(MainLoopTest, QuitDuringTheIntroSkipsCreditsAndMenu)
{
    MainLoopOps ops = scripted_ops();
    // Quitting in the intro skips credits and menu, but shutdown still runs to `display_shutdown`.
    ops.intro_run = [] { log("intro_run"); game.quit_requested = 1; };
    const char* args[] = {"vorp"};
    EXPECT_EQ(vorp_main(1, const_cast<char**>(args), ops), 0);
    EXPECT_EQ(count("credits_scroll"), 0u);
    EXPECT_EQ(count("main_menu"), 0u);
    EXPECT_EQ(calls.back(), "display_shutdown");
}

TEST_F(MainLoopTest, NoDisplayEndsWithAFailureStatus)
{
    // A failed display gives exit status 1. The log stops at `archive_close_all`, without the
    // intro or `display_shutdown`.
    display_ok = false;
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(count("intro_run"), 0u);
    EXPECT_EQ(calls.back(), "archive_close_all");
}

TEST_F(MainLoopTest, LevelsAdvanceWithTheirMusicUntilTheLivesRunOut)
{
    menu_script = {[] {}};
    // Starting with 3 lives: two completions take the score to 300, then three losses take lives
    // 3→2→1→0. The game then ends with a highscore entry and returns to the menu, whose empty
    // script quits.
    level_script = {complete, complete, lose, lose, lose};
    run();
    // Skips the ten startup calls checked in the first test.
    std::vector<std::string> game_calls(calls.begin() + 10, calls.end());
    // Level 1 starts track 4 and level 2 resumes it, since both share that track. Level 3 starts
    // track 5, and each retry of level 3 only resumes.
    std::vector<std::string> expected = {
        "music_start 4 -1", "load_level 1 0", "run_level lives=3 score=0",
        "music_resume", "load_level 2 0", "run_level lives=3 score=150",
        "music_start 5 -1", "load_level 3 0", "run_level lives=3 score=300",
        "music_resume", "load_level 3 0", "run_level lives=2 score=300",
        "music_resume", "load_level 3 0", "run_level lives=1 score=300",
        "highscore_insert 300", "music_start 1 -1", "main_menu"};
    expected.insert(expected.end(), shutdown_calls.begin(), shutdown_calls.end());
    EXPECT_EQ(game_calls, expected);
    EXPECT_EQ(game.highscore_place, 2);
}

TEST_F(MainLoopTest, ContinueStartsAFreshGameAtTheLostLevelWithoutTheMenu)
{
    // The bonus makes the first game start with 6 lives. After continuing, the fresh game at level
    // 2 has score 0 and 3 lives, and the menu is not visited again.
    menu_script = {[] { game.start_bonus_lives = 3; }};
    level_script = {complete, [] { game.lives = 0; game.continue_choice = 1; }, quit};
    run();
    EXPECT_EQ(count("main_menu"), 1u);
    EXPECT_EQ(count("highscore_insert 150"), 1u);
    // After the continue: level 2 again, score 0, 3 lives (the bonus was used up).
    size_t before_shutdown = calls.size() - shutdown_calls.size();
    // Counted back from shutdown: the last level run, and its `load_level` just before it.
    EXPECT_EQ(calls[before_shutdown - 1], "run_level lives=3 score=0");
    EXPECT_EQ(calls[before_shutdown - 2], "load_level 2 0");
    // Four back is the menu tune. The call between it and `load_level` is not checked.
    EXPECT_EQ(calls[before_shutdown - 4], "music_start 1 -1") << "menu music plays even when the menu is skipped";
}

TEST_F(MainLoopTest, BonusLivesApplyToOneGameOnly)
{
    // The first game ends at lives 0 and returns to the menu. The second menu visit sets no bonus,
    // so that game starts with 3.
    menu_script = {[] { game.start_bonus_lives = 3; }, [] {}};
    level_script = {[] { game.lives = 0; }, quit};
    run();
    EXPECT_EQ(count("run_level lives=6 score=0"), 1u);
    EXPECT_EQ(count("run_level lives=3 score=0"), 1u);
}

TEST_F(MainLoopTest, RestartReplaysTheLevelAndClearsTheChoice)
{
    menu_script = {[] {}};
    // The restart costs a life (3→2) and loads level 1 again. The second attempt checks that the
    // choice was reset to 0 before it began.
    level_script = {restart, [] { EXPECT_EQ(game.continue_choice, 0); quit(); }};
    run();
    EXPECT_EQ(count("load_level 1 0"), 2u);
    EXPECT_EQ(count("run_level lives=2 score=0"), 1u);
}

TEST_F(MainLoopTest, MainMenuFromPauseEndsTheGameWithAHighscoreEntry)
{
    menu_script = {[] {}};
    // Lives 0 with choice 0 enters the highscore and returns to the menu. The second menu visit
    // finds its script empty and quits, making 2 visits.
    level_script = {[] { game.score = 77; game.lives = 0; game.continue_choice = 0; }};
    run();
    EXPECT_EQ(count("highscore_insert 77"), 1u);
    EXPECT_EQ(count("main_menu"), 2u);
}

TEST_F(MainLoopTest, NegativeLivesEndTheGameToo)
{
    menu_script = {[] {}};
    // Lives below zero end the game like zero, and the level is not run again.
    level_script = {[] { game.lives = -1; }};
    run();
    EXPECT_EQ(count("highscore_insert 0"), 1u);
    EXPECT_EQ(count("run_level lives=-1 score=0"), 0u);
}

TEST_F(MainLoopTest, FinishingTheLastLevelEndsTheGame)
{
    // Starting at level 48, its tune is 11. The level then reports the game finished, which ends
    // it with the score entered.
    menu_script = {[] { game.level = 48; }};
    level_script = {[] { game.level = 1; game.score = 999; game.game_finished = 1; game.continue_choice = 0; }};
    run();
    EXPECT_EQ(count("highscore_insert 999"), 1u);
    EXPECT_EQ(count("music_start 11 -1"), 1u) << "level 48 plays the eighth level tune";
}

TEST_F(MainLoopTest, QuitMidGameSkipsTheHighscoreEntry)
{
    menu_script = {[] {}};
    level_script = {complete, quit};
    run();
    for (const auto& c : calls)
        EXPECT_EQ(c.find("highscore_insert"), std::string::npos);
    // The last five log entries are exactly the shutdown calls, with no highscore call anywhere.
    EXPECT_EQ(std::vector<std::string>(calls.end() - (long)shutdown_calls.size(), calls.end()), shutdown_calls);
}

TEST_F(MainLoopTest, ClassicModeUsesItsOwnTracks)
{
    // Classic mode, from the log: level 1 starts track 3 and level 2 resumes it, `load_level` gets
    // classic = 1, and the menu afterwards plays track 2.
    menu_script = {[] { game.classic_mode = 1; game.last_level = 32; }};
    level_script = {complete, [] { game.lives = 0; }};
    run();
    EXPECT_EQ(count("music_start 3 -1"), 1u);
    EXPECT_EQ(count("music_resume"), 1u);
    EXPECT_EQ(count("load_level 2 1"), 1u);
    EXPECT_EQ(count("music_start 2 -1"), 1u) << "the menu after a classic game";
}

TEST_F(MainLoopTest, DebugSelectOnlyWhenItIsTheFirstArgument)
{
    menu_script = {[] {}};
    level_script = {lose, quit};
    run({"vorp", "-debug"});
    // One lose and one quit mean two level starts, and level select is called twice.
    EXPECT_EQ(count("debug_level_select"), 2u);

    // Clears the log and scripts so the second run within this test is counted alone.
    SetUp();
    menu_script = {[] {}};
    level_script = {quit};
    run({"vorp", "-x", "-debug"});
    EXPECT_EQ(count("debug_level_select"), 0u);
}

TEST(LevelMusic, TracksChangeEverySecondLevelAndWrapAfterSixteen)
{
    // The expected table fits track 4 + ((level − 1) / 2) mod 8. Level 48 gives (47 / 2) = 23, 23
    // mod 8 = 7, so track 11. Classic levels use track 3.
    const int expected[] = {4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 4, 4};
    for (int level = 1; level <= 18; level++)
        EXPECT_EQ(level_music_track(level, 0), expected[level - 1]) << level;
    EXPECT_EQ(level_music_track(33, 0), 4);
    EXPECT_EQ(level_music_track(48, 0), 11);
    EXPECT_EQ(level_music_track(5, 1), 3);
}

} // namespace

#include "game/level.h"
#include "game/level_pack.h"

namespace {

TEST_F(MainLoopTest, LevelsOptionPlaysThePackFromItsFirstLevel)
{
    // `VORP_SOURCE_DIR` points at the source tree, so the test finds the small pack wherever it is
    // built.
    std::string pack = std::string(VORP_SOURCE_DIR) + "/tests/packs/tiny";
    MainLoopOps ops = scripted_ops();
    // The real loader, so `summary` and `game.last_level` reflect the pack rather than the log.
    ops.load_level = load_level;
    // Static so the captureless lambdas in the script can write them. Reset here because statics
    // persist across runs.
    static int tiles_at_start, last_at_start;
    tiles_at_start = last_at_start = -1;
    menu_script = {[] {}};
    level_script = {[] {
        tiles_at_start = summary.tiles_left;
        last_at_start = game.last_level;
        quit();
    }};
    const char* args[] = {"vorp", "--levels", pack.c_str()};
    EXPECT_EQ(vorp_main(3, const_cast<char**>(args), ops), 0);
    EXPECT_EQ(last_at_start, 3) << "the pack's level count";
    EXPECT_EQ(tiles_at_start, 13) << "level 1 of the pack, not of the normal set";
    // Closed so later tests don't start with the pack still active.
    level_pack_close();
}

TEST_F(MainLoopTest, BrokenPackStopsBeforeAnythingStarts)
{
    // Both refusals go into one capture, and each must return 1 before any operation is logged.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"vorp", "--levels", "/nonexistent/pack"}), 1);
    EXPECT_EQ(run({"vorp", "-debug", "--levels"}), 1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("/nonexistent/pack: no such folder or pack"), std::string::npos) << said;
    EXPECT_NE(said.find("--levels needs a folder"), std::string::npos) << said;
    EXPECT_TRUE(calls.empty()) << "nothing started";
    EXPECT_FALSE(level_pack_active());
}

TEST_F(MainLoopTest, ACodeOpensAtItsLevelWithoutLogosOrMenu)
{
    // A one-row level with a start and two tiles, so the level that loads should report 2 tiles
    // left.
    LevelText level;
    std::string error, code;
    ASSERT_TRUE(level_from_text("# Linked\nSoo\n", level, error));
    ASSERT_TRUE(level_to_code(level, code, error));
    MainLoopOps ops = scripted_ops();
    ops.load_level = load_level;
    static int tiles_at_start;
    tiles_at_start = -1;
    // No menu script: a code goes straight to its level, and quitting there ends the run.
    level_script = {[] {
        tiles_at_start = summary.tiles_left;
        quit();
    }};
    testing::internal::CaptureStdout();
    const char* args[] = {"vorp", "--code", code.c_str()};
    EXPECT_EQ(vorp_main(3, const_cast<char**>(args), ops), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Shared level: Linked"), std::string::npos);
    EXPECT_EQ(count("intro_run") + count("credits_scroll") + count("main_menu"), 0u);
    EXPECT_EQ(tiles_at_start, 2);
    EXPECT_EQ(game.last_level, 1);
    // Clears the pack, the shared level and the settings' pack, so later tests begin without this
    // level.
    level_pack_close();
    shared_level = SharedLevel{};
    settings_set_pack(nullptr);
}

TEST_F(MainLoopTest, RefusedCodesAndReplaysStopBeforeAnythingStarts)
{
    testing::internal::CaptureStderr();
    // Each refused input returns 1. The three messages are checked in the one capture below.
    EXPECT_EQ(run({"vorp", "--code", "AZiBuf"}), 1);
    EXPECT_EQ(run({"vorp", "--replay", "/nonexistent/replay.json"}), 1);
    EXPECT_EQ(run({"vorp", "--replay", "replay=AAAA"}), 1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("vorp: level code: character 6: the code ends before its level data begins"), std::string::npos)
        << said;
    EXPECT_NE(said.find("/nonexistent/replay.json: cannot read"), std::string::npos) << said;
    EXPECT_NE(said.find("vorp: replay link: "), std::string::npos) << said;
    EXPECT_TRUE(calls.empty()) << "nothing started";
}

} // namespace
