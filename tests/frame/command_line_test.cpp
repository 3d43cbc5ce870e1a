/*
 * Checks the command-line parser and its report of ignored arguments. Each case turns a list of
 * strings into an argv the way the process would see it, parses it, and compares the switches
 * (debug, help, version), the options that take the next argument (levels, code, replay) with
 * their missing markers, and the text `print_ignored_arguments` writes. The parser's result holds
 * pointers into argv, so every argument list has to outlive the checks on its result.
 */
#include "frame/command_line.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

// The parse result points into argv, which in the game lives as long as the
// process; the test keeps every argument list it made alive the same way.
CommandLine parse(std::vector<std::string> args)
{
    // A std::list never moves its elements when it grows. With a vector of vectors, a later call
    // could relocate the stored strings, and short strings keep their characters inside the string
    // object, so earlier results would point at freed memory.
    static std::list<std::vector<std::string>> kept;
    std::vector<std::string>& stored = kept.emplace_back(std::move(args));
    std::vector<char*> argv;
    // Static for the same reason: `argv[0]` has to stay valid after `parse` returns.
    static std::string name = "vorp";
    argv.push_back(name.data());
    for (std::string& a : stored)
        argv.push_back(a.data());
    // The trailing null matches a real argv, but argc leaves it out. Two arguments give four
    // entries and an argc of 3.
    argv.push_back(nullptr);
    return parse_command_line((int)argv.size() - 1, argv.data());
}

TEST(CommandLine, OptionsAndTheirPositions)
{
    struct Case {
        std::vector<std::string> args;
        bool debug, help, version;
    };
    // `-debug` counts only as the exact first argument: `-debugx`, `--debug` and a later `-debug`
    // leave it off. `-h` and `--help` both ask for help. `--version` is seen after a stray word,
    // but near misses such as `--helpme`, `-version` and `help` are not.
    const Case cases[] = {
        {{}, false, false, false},
        {{"-debug"}, true, false, false},
        {{"-x", "-debug"}, false, false, false},      // only the first argument switches debug on
        {{"-debugx"}, false, false, false},
        {{"--debug"}, false, false, false},
        {{"--help"}, false, true, false},
        {{"-h"}, false, true, false},
        {{"-debug", "--help"}, true, true, false},
        {{"--version"}, false, false, true},
        {{"stray", "--version"}, false, false, true},
        {{"--helpme", "-version", "help"}, false, false, false},
    };
    for (const Case& c : cases) {
        CommandLine line = parse(c.args);
        std::string shown;
        // Names the case in a failure message. The empty case prints nothing.
        for (const std::string& a : c.args)
            shown += a + " ";
        EXPECT_EQ(line.debug, c.debug) << shown;
        EXPECT_EQ(line.help, c.help) << shown;
        EXPECT_EQ(line.version, c.version) << shown;
    }
}

} // namespace

namespace {

TEST(CommandLine, LevelsTakesTheNextArgument)
{
    CommandLine line = parse({"-debug", "--levels", "packs/mine"});
    EXPECT_TRUE(line.debug);
    ASSERT_NE(line.levels, nullptr);
    EXPECT_STREQ(line.levels, "packs/mine");
    EXPECT_FALSE(line.levels_missing);

    // The word after `--levels` is taken as the pack's name even when it looks like an option, so
    // debug stays off.
    line = parse({"--levels", "-debug"});
    EXPECT_FALSE(line.debug) << "the pack's name is not an option";
    EXPECT_STREQ(line.levels, "-debug");

    line = parse({"--levels"});
    EXPECT_EQ(line.levels, nullptr);
    EXPECT_TRUE(line.levels_missing);

    // A repeated `--levels` keeps its first value, and the second pair is consumed rather than
    // reported as ignored.
    line = parse({"--levels", "a", "--levels", "b"});
    EXPECT_STREQ(line.levels, "a") << "the first one counts";
    EXPECT_TRUE(line.ignored.empty());
}

// Whatever no option claims is still ignored, but named, each once and in
// the words a player can act on.
TEST(CommandLine, IgnoredArgumentsAreNamed)
{
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    const Case cases[] = {
        {{"-debug", "--levels", "p", "--help"}, ""},
        {{"--level", "packs/mine"},
         "vorp: ignoring unknown option '--level' (see vorp --help)\n"
         "vorp: ignoring argument 'packs/mine' (see vorp --help)\n"},
        {{"--bogus-option"}, "vorp: ignoring unknown option '--bogus-option' (see vorp --help)\n"},
        {{"-x", "-debug"},
         "vorp: ignoring unknown option '-x' (see vorp --help)\n"
         "vorp: ignoring '-debug': it counts only as the first argument\n"},
        {{"-"}, "vorp: ignoring argument '-' (see vorp --help)\n"},
    };
    for (const Case& c : cases) {
        CommandLine line = parse(c.args);
        // The buffer starts zeroed and the stream gets one byte less than its size, so the
        // captured text always ends in a null terminator for `std::string`.
        char buf[512] = {};
        FILE* out = fmemopen(buf, sizeof buf - 1, "w");
        ASSERT_NE(out, nullptr);
        print_ignored_arguments(line, out);
        fclose(out);
        // Every case has at least one argument, so `args[0]` is always there to label it.
        EXPECT_EQ(std::string(buf), c.said) << c.args[0];
    }
}

} // namespace

namespace {

TEST(CommandLine, CodeAndReplayTakeTheNextArgument)
{
    CommandLine line = parse({"--code", "AbC", "--replay", "r.json"});
    EXPECT_STREQ(line.code, "AbC");
    EXPECT_STREQ(line.replay, "r.json");
    // With the argument missing, the pointer stays null and the `_missing` flag records why, the
    // same way as for `--levels`.
    line = parse({"--replay"});
    EXPECT_EQ(line.replay, nullptr);
    EXPECT_TRUE(line.replay_missing);
    line = parse({"--code"});
    EXPECT_TRUE(line.code_missing);
}

} // namespace
