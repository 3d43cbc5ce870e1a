// The game's command line. One table in command_line.cpp names every
// option, so a new option is one more row there and one more field here.
#pragma once
#include "core/version.h"

#include <cstdio>
#include <vector>

struct CommandLine {
    bool debug = false;     // "-debug" as the first argument: level select before every level
    bool help = false;      // "--help" or "-h" anywhere
    bool version = false;   // "--version" anywhere
    const char* levels = nullptr;   // "--levels DIR|PACK.zda": a custom level pack
    bool levels_missing = false;    // "--levels" as the last argument
    const char* code = nullptr;     // "--code CODE": one shared level, played as a one-level pack
    bool code_missing = false;
    const char* replay = nullptr;   // "--replay FILE": watch a recorded attempt
    bool replay_missing = false;
    // Arguments no option claims, in order. The game ignores them, as it
    // always has, but names them so that a typo does not pass unseen.
    std::vector<const char*> ignored;
};

CommandLine parse_command_line(int argc, char** argv);

// One line on `out` for each ignored argument:
// "vorp: ignoring unknown option '--level' (see vorp --help)".
void print_ignored_arguments(const CommandLine& line, FILE* out);

// The --help text: options, files, keys, environment.
void print_usage(FILE* out);
