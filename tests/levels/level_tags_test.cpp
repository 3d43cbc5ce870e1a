#include <gtest/gtest.h>

#include <string>

#include "design_checks.h"
#include "game/level_text.h"
#include "late_route.h"
#include "level_rules.h"
#include "level_tags.h"

namespace {

// Small fields whose needs are known by hand, each named for what it shows.
// A line through the start: each end is a dead end behind a double, so the
// hero must bounce out of it and come home in between.
const char* LINE_HOME = "# l\noOSOo\n";
// Two doubles at the end of a single: in, back, in again, and off to the
// solid tile only the far one touches.
const char* DOUBLES_DEAD_END = "# d\n...#\nSoOO\n";
// Two doubles on the way to solid ground: out and back over the solid.
const char* DOUBLES_TO_GROUND = "# g\nSOO#\n";
// Three dead ends around one solid tile.
const char* SOLID_HUB = "# h\n.o.\no#o\n.S.\n";
const char* RAIL_BRIDGE = "# r\nS-oo#\n";
// The rail below cannot be stepped onto from above: a decoration.
const char* RAIL_ASIDE = "# r\nSoo#\n.-..\n";
const char* ARROW_BRIDGE = "# a\nS>o#\n";
// The arrow pushes into a hole; the level never needs it.
const char* ARROW_ASIDE = "# a\nSoo#\n.>..\n";
// Over to the far island and back again.
const char* TELEPORT_THERE_AND_BACK = "# t\noST.To\n";
const char* TELEPORT_ONE_WAY = "# t\nST..To#\n";
// The jump lands on solid ground the hero can walk to anyway.
const char* TELEPORT_SHORT_CUT = "# t\nSoT#T\n";
// The double is a teleport end: only standing on it cracks it.
const char* WAIT_ON_LANDING = "# w\n.oooo\n.o..o\n.S..T#\n\n......o2o#\n";

std::string solid_block_with_one_tile(int size)
{
    std::string text = "# c\n";
    for (int row = 0; row < size; row++)
        text += row + 1 < size ? std::string(size, '#') + "\n" : "S" + std::string(size - 2, '#') + "o\n";
    return text;
}

TEST(LevelTags, EachProofFiresWhereTheTechniqueIsNeededAndNowhereElse)
{
    struct Case {
        const char* what;
        std::string text;
        const char* tag;
        TagVerdict want;
    };
    const Case cases[] = {
        {"coming home", LINE_HOME, "home", TAG_PROVEN},
        {"never home", SOLID_HUB, "home", TAG_NOT_PROVEN},
        {"solid ground in the middle", SOLID_HUB, "solid", TAG_PROVEN},
        {"no solid ground", LINE_HOME, "solid", TAG_NOT_PROVEN},
        {"the start stood on three times", LINE_HOME, "hub", TAG_PROVEN},
        {"the solid tile stood on four times", SOLID_HUB, "hub", TAG_PROVEN},
        {"each solid tile twice at most", DOUBLES_TO_GROUND, "hub", TAG_NOT_PROVEN},
        {"bouncing out of a dead end", LINE_HOME, "bounce", TAG_PROVEN},
        {"bouncing over solid ground", DOUBLES_TO_GROUND, "bounce", TAG_PROVEN},
        {"two doubles, one after the other", DOUBLES_DEAD_END, "ping-pong", TAG_PROVEN},
        {"a bounce over solid ground is no ping-pong", DOUBLES_TO_GROUND, "ping-pong", TAG_NOT_PROVEN},
        {"a bounce over a single is no ping-pong", LINE_HOME, "ping-pong", TAG_NOT_PROVEN},
        {"a rail bridge", RAIL_BRIDGE, "rail", TAG_PROVEN},
        {"a rail aside", RAIL_ASIDE, "rail", TAG_NOT_PROVEN},
        {"an arrow bridge", ARROW_BRIDGE, "arrow", TAG_PROVEN},
        {"an arrow aside", ARROW_ASIDE, "arrow", TAG_NOT_PROVEN},
        {"a jump to an island", TELEPORT_ONE_WAY, "teleport", TAG_PROVEN},
        {"a jump that saves a walk", TELEPORT_SHORT_CUT, "teleport", TAG_NOT_PROVEN},
        {"there and back", TELEPORT_THERE_AND_BACK, "teleport-both", TAG_PROVEN},
        {"there only", TELEPORT_ONE_WAY, "teleport-both", TAG_NOT_PROVEN},
        {"no teleport at all", LINE_HOME, "teleport-both", TAG_NOT_PROVEN},
        {"waiting on a double landed on", WAIT_ON_LANDING, "wait", TAG_PROVEN},
        {"no waiting", LINE_HOME, "wait", TAG_NOT_PROVEN},
        // Wandering over the solid block outlasts the clock.
        {"a long way round", solid_block_with_one_tile(12), "clock", TAG_PROVEN},
        {"no way is long enough", solid_block_with_one_tile(5), "clock", TAG_NOT_PROVEN},
        {"a field too small to dawdle on", LINE_HOME, "clock", TAG_NOT_PROVEN},
    };
    TagOptions options;
    options.seconds = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.tag);
        TagProof p = prove_tag(c.tag, grid_of_text(c.text), options);
        EXPECT_EQ(verdict_text(p.verdict), std::string(verdict_text(c.want))) << p.denial;
    }
}

TEST(LevelTags, ALateRouteRunsOutOfTimeOnTheLevelsClock)
{
    std::vector<uint8_t> vrl;
    ASSERT_TRUE(level_of_grid(grid_of_text(solid_block_with_one_tile(12)), vrl));
    LateRoute late = find_late_route(vrl, 20);
    ASSERT_EQ(late.status, SOLVE_FOUND);
    EXPECT_GT(late.frames, 30 * late.seconds - 30);
    int seconds = start_play(vrl.data(), (int)vrl.size());
    int frame = 0;
    MoveOutcome out = MOVE_REST;
    for (size_t i = 0; i < late.moves.size() && out == MOVE_REST; i++) {
        EXPECT_NE(late.moves[i], 0) << "a late route never stands still";
        out = play_step(late.moves[i], frame, seconds, CLOCK_SIM);
    }
    EXPECT_EQ(out, MOVE_TIME_UP);
}

TEST(LevelTags, AGiveUpIsNeverAProof)
{
    // Denied the start, this open field takes far more than no time at all
    // to search out.
    std::string field = "# f\n";
    for (int row = 0; row < 8; row++)
        field += row == 4 ? "oooooSoooooo\n" : "oooOoooOoooo\n";
    TagOptions hurried;
    hurried.seconds = 1e-6;
    TagProof p = prove_tag("home", grid_of_text(field), hurried);
    EXPECT_EQ(p.verdict, TAG_UNSETTLED) << p.denial;
}

TEST(LevelTags, TheVocabularyIsClosed)
{
    EXPECT_TRUE(known_tag("ping-pong"));
    EXPECT_TRUE(known_tag("clock"));
    EXPECT_FALSE(known_tag("pingpong"));
    TagProof p = prove_tag("pingpong", grid_of_text(LINE_HOME), TagOptions{});
    EXPECT_EQ(p.verdict, TAG_UNSETTLED);
}

TEST(Decoration, OnlyPiecesTheLevelCanDoWithoutAreNamed)
{
    struct Case {
        const char* what;
        const char* text;
        const char* kind;
        SolveStatus without;
    };
    const Case cases[] = {
        {"a rail bridge", RAIL_BRIDGE, "rail", SOLVE_UNSOLVABLE},
        {"a rail aside", RAIL_ASIDE, "rail", SOLVE_FOUND},
        {"an arrow aside", ARROW_ASIDE, "arrow", SOLVE_FOUND},
        {"a jump to an island", TELEPORT_ONE_WAY, "teleport pair", SOLVE_UNSOLVABLE},
        {"a jump that saves a walk", TELEPORT_SHORT_CUT, "teleport pair", SOLVE_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Ornament> found = try_without_ornaments(grid_of_text(c.text), 10);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].kind, c.kind);
        EXPECT_EQ(found[0].without, c.without);
    }
    EXPECT_TRUE(try_without_ornaments(grid_of_text(LINE_HOME), 10).empty());
}

TEST(Parts, CountsPiecesLeftAtCellsTheRouteCrossesOnce)
{
    // Cut anywhere, the plus falls into its arms.
    Grid plus = grid_of_text("# p\n.o.\nooo\n.o.\n");
    EXPECT_EQ(pieces_without(plus, 0, 0), 1);
    EXPECT_EQ(pieces_without(plus, 2, 2), 4);
    EXPECT_EQ(pieces_without(plus, 1, 2), 1);
    // The teleport pair joins the two islands.
    EXPECT_EQ(pieces_without(grid_of_text(TELEPORT_ONE_WAY), 0, 0), 1);

    struct Case {
        const char* what;
        const char* text;
        int parts, col, row;
    };
    const Case cases[] = {
        // Every cell of a line is crossed once, and cutting it anywhere
        // inside leaves two pieces.
        {"a line", "# l\nSoo#\n", 2, 2, 1},
        // Home is crossed three times; the singles at the ends are the only
        // cells crossed once, and cutting an end leaves one piece.
        {"a line through the start", LINE_HOME, 1, 0, 0},
        {"a hub", SOLID_HUB, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grid grid = grid_of_text(c.text);
        std::vector<uint8_t> vrl;
        ASSERT_TRUE(level_of_grid(grid, vrl));
        SolveResult route = solve_level(vrl.data(), (int)vrl.size(), SolveOptions{});
        ASSERT_EQ(route.status, SOLVE_FOUND);
        PartsFigure parts = parts_of(grid, vrl, route.moves);
        EXPECT_EQ(parts.parts, c.parts);
        EXPECT_EQ(parts.col, c.col);
        EXPECT_EQ(parts.row, c.row);
    }
}

TEST(IdeaRules, NameWhatALevelsIdeaLacks)
{
    auto rules_of = [](const LevelSource& source, const IdeaFacts& facts) {
        std::vector<std::string> rules;
        for (const RuleBreak& b : idea_rule_breaks(source, facts))
            rules.push_back(b.rule);
        return rules;
    };
    LevelSource bare = source_of_text("normal", 5, "# b\nSoo#\n");
    EXPECT_EQ(rules_of(bare, IdeaFacts{}), (std::vector<std::string>{"idea", "idea"}));

    LevelSource s = source_of_text("normal", 30, "# x\n; idea: go round\n; needs: rail wiggle\nS-o#\n");
    EXPECT_EQ(s.idea, "go round");
    EXPECT_EQ(s.needs, (std::vector<std::string>{"rail", "wiggle"}));
    IdeaFacts facts;
    facts.needs = {{"rail", TAG_UNSETTLED, "gave up"}};
    Ornament spare_arrow;
    spare_arrow.kind = "arrow";
    spare_arrow.cells = {{3, 4}};
    spare_arrow.without = SOLVE_FOUND;
    Ornament needed_rail = spare_arrow;
    needed_rail.without = SOLVE_UNSOLVABLE;
    facts.ornaments = {needed_rail, spare_arrow};
    facts.parts = {3, 2, 1};
    EXPECT_EQ(rules_of(s, facts), (std::vector<std::string>{"idea", "tag", "decoration", "parts"}));

    // Two pieces are allowed, except in the finales; a classic group's
    // opening level names its theme.
    facts = IdeaFacts{};
    facts.parts = {2, 2, 1};
    s.needs = {"rail"};
    facts.needs = {{"rail", TAG_PROVEN, ""}};
    EXPECT_TRUE(rules_of(s, facts).empty());
    s.number = 44;
    EXPECT_EQ(rules_of(s, facts), (std::vector<std::string>{"parts"}));
    s.set = "classic";
    s.number = 9;
    EXPECT_EQ(rules_of(s, facts), (std::vector<std::string>{"group"}));
    s = source_of_text("classic", 9, "# c\n; idea: go round\n; needs: rail\n; group: Long Ways\nS-o#\n");
    EXPECT_EQ(s.group, "Long Ways");
    EXPECT_TRUE(rules_of(s, facts).empty());
}

TEST(IdeaRules, TableCellsReadBackAsTheyWereWritten)
{
    std::vector<TagProof> needs = {{"home", TAG_PROVEN, ""}, {"rail", TAG_NOT_PROVEN, ""}, {"clock", TAG_UNSETTLED, ""}};
    std::string cell = tags_cell(needs);
    EXPECT_EQ(cell, "home, rail NOT PROVEN, clock UNSETTLED");
    std::vector<TagProof> back = tags_of_cell(cell);
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(back[i].tag, needs[i].tag);
        EXPECT_EQ(back[i].verdict, needs[i].verdict);
    }
    std::vector<Ornament> ornaments(3);
    ornaments[0].without = SOLVE_FOUND;
    ornaments[1].without = SOLVE_UNKNOWN;
    ornaments[2].without = SOLVE_UNSOLVABLE;
    EXPECT_EQ(decoration_cell(ornaments), "1 (+1 unsettled)");
    std::vector<Ornament> read = decoration_of_cell("1 (+1 unsettled)");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].without, SOLVE_FOUND);
    EXPECT_EQ(read[1].without, SOLVE_UNKNOWN);
    EXPECT_TRUE(decoration_of_cell("0").empty());
}

} // namespace
