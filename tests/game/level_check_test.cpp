/*
 * Checks that `level_text_problems` reports each fault in a level's text with the line it comes
 * from, and that `level_problem_message` puts the file name in front. `problems_of` turns a report
 * into "line: text" rows. Each case then either needs an empty report or needs its expected text
 * to appear somewhere in it.
 */
#include "game/level_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "line: text" of every problem, one per line, for compact expectations.
std::string problems_of(const std::string& text)
{
    std::string out;
    for (const LevelProblem& p : level_text_problems(text))
        out += std::to_string(p.line) + ": " + p.text + "\n";
    return out;
}

struct Case {
    const char* what;
    const char* text;
    const char* want;   // substring of the report, or "" for a sound level
};

const Case CASES[] = {
    {"a sound level", "# ok\n.Soo#\n..T.T\n", ""},
    {"no start", "# x\n.oo#\n", "0: no start"},
    {"two starts name the later one's line (a blank row counts)", "# x\n.S\n\n; note\n..S\n", "5: 2 starts: another one at column 3, row 3"},
    {"one teleport end", "# x\n.S\n.T\n", "3: one teleport end at column 2, row 2"},
    {"a teleport marker digit counts as an end", "# x\n.S1\n", "2: one teleport end at column 3, row 1"},
    {"a third teleport end", "# x\n.STTT\n", "a third teleport end at column 5, row 1"},
    {"two arrows facing each other", "# x\n.S\n.><\n", "3: arrows at column 2, row 2 push the hero round for ever"},
    {"a ring of four arrows", "# x\nS\n.>v\n.^<\n", "arrows at column 2, row 2 push"},
    {"a push onto a teleport ends there", "# x\nS\n.>T..T<\n", ""},
    {"tiles beyond column 20", "# x\nS...................o\n", "2: tiles outside the 20 x 12 play area"},
    {"a thirteenth row", "# x\nS\n\n\n\n\n\n\n\n\n\n\n\no\n", "14: tiles outside the 20 x 12 play area"},
    {"a refused character keeps its line", "# x\nS\n.Q\n", "3: unknown cell 'Q'"},
};

TEST(LevelCheck, ReportsEachProblemWithItsLine)
{
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        std::string report = problems_of(c.text);
        // An empty `want` means the whole report must be empty. Otherwise only the substring has
        // to appear.
        if (c.want[0] == 0)
            EXPECT_EQ(report, "");
        else
            EXPECT_NE(report.find(c.want), std::string::npos) << report;
    }
}

TEST(LevelCheck, HolesBeyondThePlayAreaAreNoProblem)
{
    // Row 1 runs to column 22 and the fourteenth line adds a thirteenth row, but both hold only
    // holes, so nothing is reported.
    EXPECT_EQ(problems_of("# x\nS.....................\n\n\n\n\n\n\n\n\n\n\n\n......\n"), "");
}

TEST(LevelCheck, ArrowsThatLeadOffTheLoopAreFine)
{
    // Pushed along a chain that ends on ground: no loop, however long.
    EXPECT_EQ(problems_of("# x\nS\n.>>>v\n....#\n"), "");
}

TEST(LevelCheck, MessagesNameTheFile)
{
    LevelProblem p;
    p.line = 7;
    p.text = "no start";
    EXPECT_EQ(level_problem_message("pack/003.txt", p), "pack/003.txt:7: no start");
    p.line = 0;
    EXPECT_EQ(level_problem_message("pack/003.txt", p), "pack/003.txt: no start");
}

} // namespace
