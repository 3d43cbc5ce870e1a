// The life of the process: start-up, the menu / game / level / game-over
// cycle, and the orderly shutdown.
#pragma once

// Every call the cycle makes into the rest of the game. The game uses
// default_main_loop_ops(); tests swap single entries for scripted ones.
struct MainLoopOps {
    void (*input_defaults)();
    void (*archive_open_all)();
    void (*settings_load_display)();
    void (*settings_load)();
    bool (*display_startup)();
    void (*highscore_load)();
    void (*intro_run)();
    void (*credits_scroll)();
    void (*music_start)(int track, int repeat);
    void (*music_resume)();
    void (*main_menu)();
    void (*debug_level_select)();
    void (*load_level)(int level, int classic_mode);
    void (*run_level)();
    int (*highscore_insert)(int score);
    void (*highscore_save)();
    void (*settings_save)();
    void (*audio_shutdown)();
    void (*archive_close_all)();
    void (*display_shutdown)();
};

MainLoopOps default_main_loop_ops();

// The music track of a level: 3 in classic mode, else 4..11 changing every
// second level.
int level_music_track(int level, int classic_mode);

// Runs the whole game; returns the process exit status.
int vorp_main(int argc, char** argv, const MainLoopOps& ops);
