// The game's command line. One function reads it all, so a new option is
// one more field and one more branch.
#pragma once
#include <cstdio>

constexpr const char* VORP_VERSION = "1.01";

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
};

// Anything not recognised is ignored, as it always was.
CommandLine parse_command_line(int argc, char** argv);

// The --help text: options, files, keys, environment.
void print_usage(FILE* out);
