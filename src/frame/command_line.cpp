/*
 * Turns argv into a CommandLine in one walk over the arguments against the OPTIONS table. Each row
 * either sets a bool through a member pointer or stores the following argument through one, and
 * unmatched arguments are collected in ignored for print_ignored_arguments to name. The "-debug"
 * check runs first and decides where the walk starts. print_usage only writes the fixed help text
 * with the version filled in.
 */
#include "frame/command_line.h"

#include <cstring>

namespace {

// Every option but "-debug", which counts only as the first argument. A
// switch sets its flag; an option with a value takes the next argument,
// whatever it looks like, and sets its `missing` flag when there is none.
struct KnownOption {
    // Compared exactly, so "--Help" or "--levels=DIR" matches no row.
    const char* name;
    // Each row shown has either flag or value set; parse_command_line tests flag first.
    bool CommandLine::*flag;
    const char* CommandLine::*value;
    // Set only when the option is the last argument, leaving its value null.
    bool CommandLine::*missing;
};

const KnownOption OPTIONS[] = {
    {"--help", &CommandLine::help, nullptr, nullptr},
    {"-h", &CommandLine::help, nullptr, nullptr},
    {"--version", &CommandLine::version, nullptr, nullptr},
    {"--levels", nullptr, &CommandLine::levels, &CommandLine::levels_missing},
    {"--code", nullptr, &CommandLine::code, &CommandLine::code_missing},
    {"--replay", nullptr, &CommandLine::replay, &CommandLine::replay_missing},
};

// Linear scan in table order; null when no name is equal.
const KnownOption* find_option(const char* arg)
{
    for (const KnownOption& option : OPTIONS)
        if (strcmp(arg, option.name) == 0)
            return &option;
    return nullptr;
}

} // namespace

CommandLine parse_command_line(int argc, char** argv)
{
    CommandLine line;
    // Only the first argument can switch the level select on, so that
    // "vorp -x -debug" keeps behaving as it always has.
    line.debug = argc > 1 && strcmp(argv[1], "-debug") == 0;
    // Starts past a first "-debug" so it is not also listed as ignored; a later "-debug" finds no
    // row and lands in ignored.
    for (int i = line.debug ? 2 : 1; i < argc; i++) {
        const KnownOption* option = find_option(argv[i]);
        if (!option) {
            line.ignored.push_back(argv[i]);
        } else if (option->flag) {
            line.*option->flag = true;
        } else if (i + 1 >= argc) {
            // Example: "vorp --code" has argc 2 and i 1, so code_missing is set and code stays
            // null.
            line.*option->missing = true;
        } else {
            // The first one counts; a repeat's value is passed over.
            const char* value = argv[++i];
            // Example: "vorp --levels a --levels b" keeps "a"; "b" is still consumed, not listed
            // as ignored. "vorp --levels --help" stores "--help" as the folder and help stays
            // false.
            if (!(line.*option->value))
                line.*option->value = value;
        }
    }
    return line;
}

void print_ignored_arguments(const CommandLine& line, FILE* out)
{
    // A lone "-" has no second character and is reported as a plain argument.
    for (const char* arg : line.ignored) {
        if (strcmp(arg, "-debug") == 0)
            fprintf(out, "vorp: ignoring '-debug': it counts only as the first argument\n");
        else if (arg[0] == '-' && arg[1])
            fprintf(out, "vorp: ignoring unknown option '%s' (see vorp --help)\n", arg);
        else
            fprintf(out, "vorp: ignoring argument '%s' (see vorp --help)\n", arg);
    }
}

void print_usage(FILE* out)
{
    // The single %s takes VORP_VERSION, so any literal percent sign in the text must be written
    // %%.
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
            "      data/ beside the vorp executable (a build tree), then in\n"
            "      ../share/games/vorp/data beside it (an installed game)\n"
            "  vorp.cfg, vorp.hi\n"
            "      settings and highscores: beside the data in ./data or in a build tree,\n"
            "      else in $XDG_DATA_HOME/vorp/ (default ~/.local/share/vorp/)\n"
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
