#include "frame/command_line.h"

#include <cstring>

CommandLine parse_command_line(int argc, char** argv)
{
    CommandLine line;
    // Only the first argument can switch the level select on, so that
    // "vorp -x -debug" keeps behaving as it always has.
    line.debug = argc > 1 && strcmp(argv[1], "-debug") == 0;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0)
            line.help = true;
        else if (strcmp(argv[i], "--version") == 0)
            line.version = true;
        else if (strcmp(argv[i], "--levels") == 0 && !line.levels) {
            if (i + 1 < argc)
                line.levels = argv[++i];
            else
                line.levels_missing = true;
        } else if (strcmp(argv[i], "--code") == 0 && !line.code) {
            if (i + 1 < argc)
                line.code = argv[++i];
            else
                line.code_missing = true;
        } else if (strcmp(argv[i], "--replay") == 0 && !line.replay) {
            if (i + 1 < argc)
                line.replay = argv[++i];
            else
                line.replay_missing = true;
        }
    }
    return line;
}

void print_usage(FILE* out)
{
    fprintf(out,
            "Usage: vorp [-debug] [--levels DIR|PACK.zda] [--code CODE] [--replay FILE]\n"
            "            [--help] [--version]\n"
            "Vorp %s, a tile-puzzle arcade game: clear every breakable tile before the\n"
            "clock runs out, without stepping into a hole.\n"
            "\n"
            "Options:\n"
            "  -debug      (first argument only) choose the level before every level\n"
            "  --levels DIR|PACK.zda\n"
            "              play a custom level pack: the text levels DIR/001.txt,\n"
            "              002.txt, ... or the compiled levels of a zda-pack archive\n"
            "  --code CODE play one shared level from its code (vorp-levelc --code)\n"
            "  --replay FILE\n"
            "              watch a recorded attempt: Space pauses, S steps a frame,\n"
            "              2 and 4 play twice and four times as fast, 1 normally\n"
            "  --help, -h  print this help and exit\n"
            "  --version   print the version and exit\n"
            "\n"
            "Keys (keyboard and joystick can be rebound under SETTINGS):\n"
            "  cursor keys      move; in menus choose a row\n"
            "  Return, Space    confirm, start\n"
            "  Escape           pause menu in a level; back or quit in the menus\n"
            "  F11              switch between full screen and a window\n"
            "  Mouse            click a menu row, or next to the hero to step there\n"
            "\n"
            "Files:\n"
            "  data/gfx.zda, data/sfx.zda, data/maps.zda\n"
            "      the game data, looked for in ./data, then in $VORP_DATA_DIR, then in\n"
            "      ../share/games/vorp/data beside the vorp executable\n"
            "  vorp.cfg, vorp.hi\n"
            "      settings and highscores: in the working directory when the game plays\n"
            "      from ./data, else in $XDG_DATA_HOME/vorp/ (default ~/.local/share/vorp/)\n"
            "  vorp-PACK.hi, vorp-PACK.cfg\n"
            "      highscores and continue level of a custom pack, beside vorp.cfg\n"
            "      (vorp-code-XXXXXXXX.hi for a level played with --code)\n"
            "  replays/SET-NNN.json\n"
            "      the best completed attempt at each level, beside vorp.cfg; R on the\n"
            "      level-complete, fell and time-up screens watches the last attempt\n"

            "\n"
            "Environment:\n"
            "  VORP_DATA_DIR    a folder holding the three data archives\n"
            "  XDG_DATA_HOME    where an installed game keeps settings and highscores\n"
            "  SDL_VIDEODRIVER, SDL_AUDIODRIVER\n"
            "                   choose the display and sound drivers\n",
            VORP_VERSION);
}
