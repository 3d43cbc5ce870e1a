/*
 * Checks the replay recorder and player against the real level loop. Each test plays a small text
 * level through play_script with a trace hook chained in front of the script's frame-done hook. It
 * then compares that trace with what the recorder kept and what the replay player reproduces,
 * covering the last attempt, its JSON and link forms and the best attempt kept on disk. Further
 * cases cover replays that must be refused and watching the last attempt from the fall screen.
 * SetUp has to run start before it reads level_frame_done, because start installs the hook being
 * wrapped.
 */
#include "play_script.h"

#include "core/game_state.h"
#include "data/user_files.h"
#include "game/field.h"
#include "game/level.h"
#include "game/level_code.h"
#include "game/level_loop.h"
#include "game/level_screens.h"
#include "game/level_text.h"
#include "game/replay.h"
#include "game/replay_watch.h"
#include "platform/input.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace play_script;
namespace fs = std::filesystem;

namespace {

// What a trace line of vorp-sim shows, one per play frame.
struct TraceLine {
    // One snapshot of hero, summary and game values per play frame; ending is 0 on every line but
    // the last of a run that ended.
    int col, row, x, y, facing, moving, step, idle, tiles, time, score, lives, flawless, ending;
    // Defaulted equality compares every field, so a single drifting value fails the frame.
    bool operator==(const TraceLine&) const = default;
};

std::vector<TraceLine> trace;
// play_script's frame-done hook, saved so that note_and_go_on can still count frames and record
// the ending.
void (*scripted_done)(int) = nullptr;

void note(int ending)
{
    trace.push_back({hero.hero_col, hero.hero_row, hero.hero_x, hero.hero_y, hero.facing, hero.moving,
                     hero.step_frame, hero.idle_frames, summary.tiles_left, summary.time_left, game.score, game.lives,
                     game.flawless, ending});
}

// Records before handing on, so the trace line shows the frame's state before play_script reacts
// to the ending.
void note_and_go_on(int ending)
{
    note(ending);
    scripted_done(ending);
}

// A ring with a double, an arrow and a teleport pair: enough rules for a
// trace to go wrong in.
const char* LEVEL = "# Replay ring\n"
                    "SooO>oo\n"
                    "oT#o#To\n"
                    "ooooooo\n";

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        start();
        trace.clear();
        // The order matters: start installed play_script's hook, which is saved here and then
        // wrapped.
        scripted_done = level_frame_done;
        level_frame_done = note_and_go_on;
    }
    void TearDown() override { stop(); }

    // Plays the level with `held` (one entry per frame, then nothing) and a
    // mouse press at frame `mouse_frame`; returns the real run's trace.
    std::vector<TraceLine> play_level(const std::vector<int>& held, int mouse_frame = -1, int mx = 0, int my = 0)
    {
        // Loaded again on every call, so each attempt starts from the same field and start cell.
        load(LEVEL);
        run.frames.clear();
        // One frame per entry: entry i fills frame i only.
        for (size_t i = 0; i < held.size(); i++)
            hold((int)i, (int)i + 1, held[i]);
        if (mouse_frame >= 0) {
            // A mouse frame past the held list grows the script; the frames added in between hold
            // nothing.
            if ((int)run.frames.size() <= mouse_frame)
                run.frames.resize((size_t)mouse_frame + 1);
            run.frames[(size_t)mouse_frame].mouse_x = mx;
            run.frames[(size_t)mouse_frame].mouse_y = my;
        }
        trace.clear();
        play();
        return trace;
    }
};

// Expands (bits, count) pairs into one entry per frame, e.g. {{BUTTON_RIGHT, 2}, {0, 1}} gives
// RIGHT, RIGHT, 0.
std::vector<int> walk(std::initializer_list<std::pair<int, int>> moves)
{
    std::vector<int> held;
    for (auto [bits, frames] : moves)
        held.insert(held.end(), (size_t)frames, bits);
    return held;
}

TEST_F(ReplayTest, ARecordedAttemptPlaysBackToTheSameTrace)
{
    // Right along the top with a click among the key presses, over the
    // arrow, down into the teleport; whatever end that comes to (the clock
    // at the latest), the replay must come to it the same way.
    std::vector<TraceLine> real =
        play_level(walk({{BUTTON_RIGHT, 12}, {0, 3}, {BUTTON_RIGHT, 6}, {0, 4}, {BUTTON_DOWN, 6}, {0, 80}}), 14,
                   16 * 2 + 8, 48 + 16 + 8);
    // Guards against a run that ended too early to exercise the arrow and the teleport.
    ASSERT_GT(real.size(), 20u);
    const Replay* attempt = replay_last_attempt();
    ASSERT_NE(attempt, nullptr);
    EXPECT_EQ(attempt->frames.size(), real.size());
    // Any ending other than FELL or TIME_UP, including LEVEL_DONE, is expected to be recorded as
    // "DONE".
    EXPECT_EQ(attempt->outcome, real.back().ending == FELL ? "FELL" : real.back().ending == TIME_UP ? "TIME_UP" : "DONE");

    // Through the file and back, then the replay player's rules.
    Replay read;
    std::string error;
    // Round-tripping through JSON first makes the replayed attempt the one a saved file would
    // give.
    ASSERT_TRUE(replay_from_json(replay_to_json(*attempt), read, error)) << error;
    std::vector<uint8_t> vrl;
    ASSERT_TRUE(replay_playable(read, vrl, error)) << error;
    trace.clear();
    // The replay player takes note directly, since no script or play_script hook is involved.
    int ending = replay_run(read, vrl, note);
    EXPECT_EQ(ending, real.back().ending);
    ASSERT_EQ(trace.size(), real.size());
    for (size_t i = 0; i < real.size(); i++)
        ASSERT_EQ(trace[i], real[i]) << "frame " << i;
}

TEST_F(ReplayTest, ACompletedAttemptKeepsItsScoreAndClock)
{
    // Start conditions that change the rules' results: a score near the
    // cap, one life, not flawless, a bonus clock.
    game.score = 99990;
    game.flawless = 0;
    game.bonus_time = 5;
    game.level_skip_enabled = 1;
    // Six frames to the right and one skip frame, so the attempt has 7 frames.
    std::vector<TraceLine> real = play_level(walk({{BUTTON_RIGHT, 6}, {BUTTON_SKIP, 1}}));
    ASSERT_EQ(real.back().ending, LEVEL_DONE);
    const Replay* attempt = replay_last_attempt();
    ASSERT_NE(attempt, nullptr);
    EXPECT_EQ(attempt->score, 99990);
    EXPECT_EQ(attempt->bonus_time, 5);
    EXPECT_EQ(attempt->outcome, "DONE");
    std::vector<uint8_t> vrl;
    std::string error;
    ASSERT_TRUE(replay_playable(*attempt, vrl, error)) << error;
    trace.clear();
    EXPECT_EQ(replay_run(*attempt, vrl, note), LEVEL_DONE);
    EXPECT_EQ(trace, real);
}

TEST_F(ReplayTest, ALinkCarriesTheReplayWhole)
{
    play_level(walk({{BUTTON_RIGHT, 12}, {0, 30}, {BUTTON_DOWN, 6}, {0, 300}}));
    // Copied, so the later replay_from_link calls work on a value that nothing else changes.
    const Replay attempt = *replay_last_attempt();
    std::string link, error;
    ASSERT_TRUE(replay_to_link(attempt, link, error)) << error;
    printf("a %zu-frame attempt: %zu characters as a file, %zu as a link\n", attempt.frames.size(),
           replay_to_json(attempt).size(), link.size());
    Replay back;
    ASSERT_TRUE(replay_from_link(link, back, error)) << error;
    EXPECT_EQ(replay_to_json(back), replay_to_json(attempt));
    // Halving the link must fail and name the cut position, e.g. a 100-character link cut to 50
    // reports character 50.
    EXPECT_FALSE(replay_from_link(link.substr(0, link.size() / 2), back, error));
    EXPECT_EQ(error, "replay link: character " + std::to_string(link.size() / 2) + ": the link ends too early: it was cut short");
    EXPECT_FALSE(replay_from_link("!" + link, back, error));
    // rfind with position 0 checks that the message starts with this text; the prefixed '!' is
    // reported as character 1.
    EXPECT_EQ(error.rfind("replay link: character 1: '!'", 0), 0u) << error;
}

TEST_F(ReplayTest, TheBestCompletedAttemptIsKept)
{
    // The process id keeps concurrent test runs apart; any leftover directory is removed first.
    fs::path dir = fs::temp_directory_path() / ("vorp-replays-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    user_files_set_directory(dir.c_str());
    replay_keep_best = true;
    // Set again before each play so that every attempt is filed under level 7, which kept() reads
    // as normal-007.json.
    game.level = 7;
    game.level_skip_enabled = 1;
    auto kept = [&] {
        std::ifstream in(dir / "replays" / "normal-007.json");
        std::stringstream s;
        s << in.rdbuf();
        Replay r;
        std::string error;
        EXPECT_TRUE(replay_from_json(s.str(), r, error)) << error;
        return r;
    };
    play_level(walk({{BUTTON_RIGHT, 12}, {BUTTON_SKIP, 1}}));
    // Twelve frames to the right plus the skip frame make 13.
    EXPECT_EQ(kept().frames.size(), 13u);
    game.level = 7;
    play_level(walk({{BUTTON_RIGHT, 6}, {BUTTON_SKIP, 1}}));
    EXPECT_EQ(kept().frames.size(), 7u) << "faster, same clock: kept";
    game.level = 7;
    // 40 + 40 + 1 = 81 frames, slower than the kept 7.
    play_level(walk({{BUTTON_RIGHT, 40}, {0, 40}, {BUTTON_SKIP, 1}}));
    EXPECT_EQ(kept().frames.size(), 7u) << "slower: not kept";
    game.level = 7;
    play_level(walk({{BUTTON_LEFT, 6}}));
    EXPECT_EQ(replay_last_attempt()->outcome, "FELL");
    EXPECT_EQ(kept().frames.size(), 7u) << "a fall is never kept";
    replay_keep_best = false;
    user_files_set_directory(nullptr);
    fs::remove_all(dir);
}

TEST_F(ReplayTest, ReplaysThatDoNotFitSaySo)
{
    // A short walk left that falls serves as the valid replay that each case below bends.
    play_level(walk({{BUTTON_LEFT, 6}}));
    const Replay good = *replay_last_attempt();
    std::string json = replay_to_json(good);
    // Replaces the first occurrence only; the search strings rely on the exact compact spelling
    // replay_to_json writes, and a miss is reported.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string s = json;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    const struct {
        std::string text;
        std::string message;
    } unreadable[] = {
        {"", "not a replay: no JSON object"},
        {"{\"frames\": []}", "not a replay: no \"vorp_replay\" format number"},
        {with("\"vorp_replay\":1", "\"vorp_replay\":2"), "a replay of format 2; this game reads format 1"},
        {with("\"held\":4", "\"held\":32"),
         "frame 0: \"held\" must be a combination of the direction bits 0x01..0x08 and 0x200"},
        {with(",\"t\":10000}", "}"), "frame 0: \"t\" must be a whole number of milliseconds from 0 to 4294967295"},
        {with("\"lives\":3", "\"lives\":\"3\""), "\"lives\" must be a whole number from -1073741824 to 1073741823"},
    };
    // Each broken text must be refused with exactly its own message.
    for (const auto& c : unreadable) {
        Replay r;
        std::string error;
        EXPECT_FALSE(replay_from_json(c.text, r, error));
        EXPECT_EQ(error, c.message);
    }
    Replay r = good;
    std::vector<uint8_t> vrl;
    std::string error;
    // A rules version one past this game's must be refused as coming from a newer game.
    r.rules = REPLAY_RULES_VERSION + 1;
    EXPECT_FALSE(replay_playable(r, vrl, error));
    EXPECT_EQ(error, "recorded under the rules of version 2; this game plays version 1 (a newer game made it)");
    r = good;
    // Flipping the low bit of a middle code character must make the level unrecognisable.
    r.code[r.code.size() / 2] ^= 1;
    EXPECT_FALSE(replay_playable(r, vrl, error));
    EXPECT_EQ(error.rfind("the replay's level does not match any level: its code: character ", 0), 0u) << error;
}

TEST_F(ReplayTest, RWatchesTheLastAttemptFromAnEndScreenUnlessItIsBound)
{
    // The fall screen gets R, then (after the replay, which Escape leaves)
    // Return; the field, hero and lives are as the fall left them.
    int watched_polls = 0;
    // Four screen polls in order; the third runs inside the watched replay, counts itself and
    // leaves with Escape.
    queue({press(SDLK_RETURN), press(SDLK_r), [&] {
               watched_polls++;
               headless_key_press(SDLK_ESCAPE);
           },
           press(SDLK_RETURN)});
    play_level(walk({{BUTTON_LEFT, 6}}));
    EXPECT_EQ(run.ending, FELL);
    EXPECT_EQ(watched_polls, 1);
    EXPECT_EQ(hero.hero_col, 0) << "still where he fell";
    EXPECT_EQ(game.lives, 2);
    // One poll for each queued action, the replay's own poll included.
    EXPECT_EQ(run.screen_polls, 4);

    // With R bound to PAUSE, R is that button's, and the screen ignores it.
    key_binding[BIND_PAUSE] = SDLK_r;
    queue({press(SDLK_RETURN), press(SDLK_r), press(SDLK_RETURN)});
    play_level(walk({{BUTTON_LEFT, 6}}));
    EXPECT_EQ(run.screen_polls, 3);
}

} // namespace
