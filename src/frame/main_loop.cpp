#include "frame/main_loop.h"

#include "audio/audio.h"
#include "data/file_read.h"
#include "data/archive.h"
#include "data/settings.h"
#include "data/highscore.h"
#include "core/game_state.h"
#include "frame/command_line.h"
#include "game/debug_select.h"
#include "game/level.h"
#include "game/level_pack.h"
#include "game/level_loop.h"
#include "game/replay.h"
#include "game/replay_watch.h"
#include "game/shared_level.h"
#include "menu/credits.h"
#include "menu/highscores.h"
#include "menu/intro.h"
#include "menu/main_menu.h"
#include "menu/settings_table.h"
#include "platform/input.h"
#include "video/display.h"

#include <cstdio>
#include <string>

namespace {

// Starting the library seeds the random numbers, and the default
// highscore table (kept when no vorp.hi is found) is drawn from them.
bool start_display()
{
    if (!display_startup())
        return false;
    highscore_defaults();
    return true;
}

int insert_score(int score)
{
    return highscore_insert(score);
}

int shutdown(const MainLoopOps& ops)
{
    ops.highscore_save();
    ops.settings_save();
    // Closes the device and frees the effects and modules while the
    // library is still up; display_shutdown then ends the library.
    ops.audio_shutdown();
    ops.archive_close_all();
    ops.display_shutdown();
    return 0;
}

// "--code CODE": the shared level as a pack of one, its highscores kept
// under the level's tag.
int open_code_option(const char* text)
{
    std::string error;
    if (!shared_level_open(text, error)) {
        fprintf(stderr, "vorp: level code: %s\n", error.c_str());
        return 1;
    }
    printf("Shared level: %s\n", shared_level.name.empty() ? "(no name)" : shared_level.name.c_str());
    if (!shared_level.verdict.empty())
        printf("%s\n", shared_level.verdict.c_str());
    return 0;
}

// "--levels DIR|PACK.zda" opens a custom pack. Returns 0, or the exit
// status when the pack cannot be played.
int open_levels_option(const CommandLine& line)
{
    if (line.levels_missing) {
        fprintf(stderr, "vorp: --levels needs a folder of levels or a .zda pack\n");
        return 1;
    }
    if (line.code_missing) {
        fprintf(stderr, "vorp: --code needs a level code (vorp-levelc --code FILE.txt prints one)\n");
        return 1;
    }
    if (line.code && line.levels) {
        fprintf(stderr, "vorp: --code and --levels each choose the levels; give one of them\n");
        return 1;
    }
    if (line.code)
        return open_code_option(line.code);
    if (!line.levels)
        return 0;
    std::string error;
    if (!level_pack_open(line.levels, error)) {
        fprintf(stderr, "vorp: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& routeless : level_pack_routeless_levels())
        fprintf(stderr, "vorp: %s; it is played anyway\n", routeless.c_str());
    settings_set_pack(level_pack_name().c_str());
    game.last_level = level_pack_count();
    return 0;
}

// "--replay FILE": read and checked before the window opens, so a replay
// that does not fit this game says so on the terminal.
bool open_replay_option(const CommandLine& line, Replay& replay, std::vector<uint8_t>& vrl)
{
    if (line.replay_missing) {
        fprintf(stderr, "vorp: --replay needs a replay file\n");
        return false;
    }
    std::string error;
    // "replay=..." is the replay of a link (the browser page hands those
    // on); anything else names a file.
    std::string given = line.replay;
    size_t link_at = given.find("replay=");
    if (link_at != std::string::npos && (link_at == 0 || given[link_at - 1] == '#')) {
        if (!replay_from_link(given.substr(link_at + 7), replay, error) || !replay_playable(replay, vrl, error)) {
            fprintf(stderr, "vorp: %s\n", error.c_str());
            return false;
        }
        return true;
    }
    std::string text;
    if (!read_file_bounded(line.replay, REPLAY_FILE_LIMIT, "a replay", text, error)) {
        fprintf(stderr, "vorp: %s\n", error.c_str());
        return false;
    }
    if (!replay_from_json(text, replay, error) || !replay_playable(replay, vrl, error)) {
        fprintf(stderr, "vorp: %s: %s\n", line.replay, error.c_str());
        return false;
    }
    // The same replay for the browser page, to hand on.
    std::string link;
    if (replay_to_link(replay, link, error))
        printf("As a link: index.html#replay=%s\n", link.c_str());
    else
        printf("No link: %s\n", error.c_str());
    return true;
}

} // namespace

MainLoopOps default_main_loop_ops()
{
    MainLoopOps ops;
    ops.input_defaults = input_defaults;
    ops.archive_open_all = archive_open_all;
    ops.settings_load_display = settings_load_display;
    ops.settings_load = settings_load;
    ops.display_startup = start_display;
    ops.highscore_load = highscore_load;
    ops.intro_run = intro_run;
    ops.credits_scroll = credits_scroll;
    ops.music_start = music_start;
    ops.music_resume = music_resume;
    ops.main_menu = main_menu;
    ops.debug_level_select = debug_level_select;
    ops.load_level = load_level;
    ops.run_level = run_level;
    ops.highscore_insert = insert_score;
    ops.highscore_save = highscore_save;
    ops.settings_save = settings_save;
    ops.audio_shutdown = audio_shutdown_at_exit;
    ops.archive_close_all = archive_close_all;
    ops.display_shutdown = display_shutdown_at_exit;
    return ops;
}

int level_music_track(int level, int classic_mode)
{
    if (classic_mode)
        return 3;
    return (((level - 1) >> 1) & 7) + 4;
}

int vorp_main(int argc, char** argv, const MainLoopOps& ops)
{
    CommandLine line = parse_command_line(argc, argv);
    bool debug = line.debug;
    if (int status = open_levels_option(line))
        return status;
    Replay replay;
    std::vector<uint8_t> replay_level;
    bool watch = line.replay || line.replay_missing;
    if (watch && !open_replay_option(line, replay, replay_level))
        return 1;
    replay_keep_best = true;

    ops.input_defaults();
    ops.archive_open_all();
    ops.settings_load_display();
    ops.settings_load();
    if (!ops.display_startup()) {
        // No display: nothing can be shown, so end with a failure status
        // instead of running blind. The message is already printed.
        ops.archive_close_all();
        return 1;
    }
    ops.highscore_load();
    if (watch) {
        replay_watch_alone(replay, replay_level);
        return shutdown(ops);
    }
    // A shared level opens at its start screen: no logos, no menu first.
    if (line.code) {
        game.continue_choice = 1;
    } else {
        ops.intro_run();
        if (!game.quit_requested)
            ops.credits_scroll();
    }

    while (!game.quit_requested) {
        ops.music_start(game.classic_mode ? 2 : 1, -1);
        if (game.continue_choice == 0) {
            game.level = 1;
            ops.main_menu();
            if (game.quit_requested)
                break;
        }

        game.score = 0;
        game.lives = game.start_bonus_lives + 3;
        game.start_bonus_lives = 0;
        game.flawless = 1;
        game.continue_asked = 0;
        game.game_finished = 0;
        int current_track = -1;

        for (;;) {
            if (debug)
                ops.debug_level_select();
            if (game.quit_requested)
                return shutdown(ops);
            int track = level_music_track(game.level, game.classic_mode);
            if (track == current_track) {
                ops.music_resume();
            } else {
                ops.music_start(track, -1);
                current_track = track;
            }
            ops.load_level(game.level, game.classic_mode);
            ops.run_level();
            if (game.quit_requested)
                return shutdown(ops);
            // A fall in the very frame MAIN MENU was chosen can leave the
            // count below zero; that is a lost game too.
            if (game.lives <= 0)
                break;
            if (game.continue_choice == 2)
                game.continue_choice = 0;
            if (game.game_finished == 1)
                break;
        }
        game.highscore_place = ops.highscore_insert(game.score);
    }
    return shutdown(ops);
}
