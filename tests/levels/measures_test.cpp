#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/level_text.h"
#include "level_rules.h"
#include "measures.h"

namespace {

std::vector<uint8_t> vrl_of(const std::string& text)
{
    LevelText level;
    std::string error;
    EXPECT_TRUE(level_from_text(text, level, error)) << error;
    return level.vrl;
}

LevelMeasures measure(const std::string& text)
{
    MeasureOptions options;
    options.walker_plays = 200;
    options.orders = 3;
    return measure_level(vrl_of(text), options);
}

TEST(Measures, DecisionsAndWalkerOnFieldsKnownByHand)
{
    struct Case {
        const char* what;
        const char* text;
        int decisions, hidden;
        int walker_percent_min, walker_percent_max;
    };
    const Case cases[] = {
        // A ring home to the start: the one wrong move there is shows the
        // level lost at once, so a careful walker never makes it.
        {"a ring", "# r\n.ooo\n.S.o\n.ooo\n", 1, 0, 100, 100},
        // One step on this small field looks safe and is not: it shows
        // only a few moves later, so the walker loses some plays.
        {"one hidden wrong turn", "# r\n.oo#O\n.oo.S\n.oO#o\n", 4, 1, 60, 95},
        // Five of them around a start boxed in by doubles.
        {"a start boxed in by doubles", "# r\n.oOo.\n.OSO.\n.OoO.\n", 8, 5, 1, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelMeasures m = measure(c.text);
        ASSERT_EQ(m.route.status, SOLVE_FOUND);
        EXPECT_EQ(m.decisions, c.decisions);
        EXPECT_EQ(m.hidden, c.hidden);
        EXPECT_GE(100 * m.walker_share(), c.walker_percent_min);
        EXPECT_LE(100 * m.walker_share(), c.walker_percent_max);
        EXPECT_EQ(m.nodes_by_order.size(), 3u);
        // Every order searched to the end; the figures bracket each other.
        EXPECT_EQ(m.orders_unsettled, 0);
        EXPECT_LE((double)m.min_nodes, m.mean_nodes + 1e-9);
        EXPECT_LE(m.mean_nodes, (double)m.max_nodes + 1e-9);
        EXPECT_EQ(m.orders_differ, m.max_nodes > 10 * m.min_nodes);
        EXPECT_FALSE(m.needs_wait);
    }
}

TEST(Measures, WalkerFiguresRepeatForASeed)
{
    std::vector<uint8_t> level = vrl_of("# r\n.oooo\n.S..o\n.#ooo\n");
    EXPECT_EQ(careful_walker_wins(level, 300, 5), careful_walker_wins(level, 300, 5));
}

TEST(Measures, WaitingIsFoundWhereNoOtherRouteExists)
{
    // The double is a teleport end: only standing on it cracks it.
    LevelMeasures m = measure("# r\n.oooo\n.o..o\n.S..T#\n\n......o2o#\n");
    ASSERT_EQ(m.route.status, SOLVE_FOUND);
    EXPECT_TRUE(m.needs_wait);
}

TEST(Combinations, RouteKindsCountEveryCellTheHeroCrosses)
{
    struct Case {
        const char* what;
        const char* text;
        const char* kinds;
    };
    const Case cases[] = {
        // Round the ring and home: the start counts as solid ground.
        {"a ring", "# r\n.ooo\n.S.o\n.ooo\n", "#ooooooo#"},
        // The arrow pushes the hero on without a move of his own; its
        // cell is still one he crossed.
        {"an arrow", "# a\nS>o#\n", "#Ao#"},
        // The last single goes as the hero steps back onto the rail.
        {"a rail", "# h\nS-o#\n", "#HoH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> level = vrl_of(c.text);
        SolveResult route = solve_level(level.data(), (int)level.size(), SolveOptions{});
        ASSERT_EQ(route.status, SOLVE_FOUND);
        EXPECT_EQ(route_tile_kinds(level, route.moves), c.kinds);
    }
}

TEST(Combinations, TriplesAreEveryRunOfThree)
{
    EXPECT_EQ(kind_triples("#ooooo#"), (std::set<std::string>{"#oo", "ooo", "oo#"}));
    EXPECT_EQ(kind_triples("#AoTTo"), (std::set<std::string>{"#Ao", "AoT", "oTT", "TTo"}));
    EXPECT_TRUE(kind_triples("#o").empty());
}

TEST(Combinations, GroupsWithoutANewOneAreNamed)
{
    std::vector<LevelFacts> set(48);
    for (int n = 0; n < 48; n++) {
        set[n].source.number = n + 1;
        set[n].measures.walker_plays = 1000;
        set[n].measures.walker_wins = 0;
        set[n].measures.mean_nodes = 100;
        set[n].measures.decisions = 5;
    }
    set[2].new_combinations = 1;   // normal 3, in the single-tile group
    auto combination_breaks = [&] {
        std::vector<std::string> texts;
        for (const RuleBreak& b : set_rule_breaks("normal", set))
            if (b.rule == "combination")
                texts.push_back(b.text);
        return texts;
    };
    EXPECT_EQ(combination_breaks(), (std::vector<std::string>{
                                        "normal 28-43: no level needs a combination of tiles the earlier levels did not"}));
    set[42].new_combinations = 2;   // normal 43
    EXPECT_TRUE(combination_breaks().empty());
    set[43].new_combinations = 0;
    set[2].new_combinations = 0;
    EXPECT_EQ(combination_breaks().size(), 1u);
}

TEST(Shapes, OverlapFindsTurnedAndShiftedCopies)
{
    Grid l = grid_of_text("# a\noooo\no\no\n");
    Grid turned = grid_of_text("# b\n.......o\n.......o\n....oooo\n");   // flipped both ways, moved
    Grid other = grid_of_text("# c\noo\noo\n");
    EXPECT_DOUBLE_EQ(shape_overlap(l, turned, false), 1.0);
    EXPECT_DOUBLE_EQ(shape_overlap(l, l, true), 1.0);
    EXPECT_NEAR(shape_overlap(l, other, false), 3.0 / 6.0, 1e-9);
    // Kinds must agree when they count; arrows turn with the field.
    Grid arrows = grid_of_text("# d\n>o\n");
    Grid arrows_flipped = grid_of_text("# e\no<\n");
    Grid arrows_same_way = grid_of_text("# f\no>\n");
    EXPECT_DOUBLE_EQ(shape_overlap(arrows, arrows_flipped, true), 1.0);
    EXPECT_DOUBLE_EQ(shape_overlap(arrows, arrows_same_way, true), 0.5);
}

TEST(Shapes, MirrorShareSeesCopiedRoomsButNotPlainRuns)
{
    // Two rooms, the right one the left flipped: every tile has a twin.
    Grid mirrored = grid_of_text("# m\noOo..oOo\no.oooo.o\nooS..#oo\n");
    EXPECT_DOUBLE_EQ(mirror_share(mirrored), 1.0);
    // A room beside a different one: nothing repeats cell for cell.
    Grid different = grid_of_text("# d\noOo..ooo\no.oooo.O\nooS..#oo\n");
    EXPECT_LT(mirror_share(different), 0.25);
    EXPECT_DOUBLE_EQ(mirror_share(grid_of_text("# e\n.S##\n")), 0.0);
}

TEST(Rules, NameWhatALevelBreaks)
{
    LevelFacts f;
    f.source = source_of_text("normal", 30, "# x\n; symmetric by design\n.S2o\n");
    EXPECT_TRUE(f.source.symmetric_by_design);
    f.measures.route.status = SOLVE_FOUND;
    f.measures.route.time_limit = 40;
    f.measures.route.seconds_left = 9;
    f.measures.decisions = 2;
    f.measures.hidden = 2;
    f.measures.walker_plays = 100;
    f.measures.walker_wins = 95;
    f.measures.needs_wait = true;
    f.overlap = 0.95;
    f.typed_overlap = 0.4;
    f.mirror = 0.8;   // allowed: symmetric by design
    std::vector<std::string> rules;
    for (const RuleBreak& b : level_rule_breaks(f))
        rules.push_back(b.rule);
    EXPECT_EQ(rules, (std::vector<std::string>{"decisions", "walker", "waiting", "spare", "hidden", "overlap",
                                               "similar", "teleport"}));

    // A level about the clock keeps 8 to 25 % of it, and one that needs
    // waiting may wait.
    f.source = source_of_text("normal", 30, "# x\n; needs: clock wait\n.S2o\n");
    f.overlap = 0.5;
    auto spare_and_waiting = [&] {
        std::vector<std::string> found;
        for (const RuleBreak& b : level_rule_breaks(f))
            if (b.rule == "spare" || b.rule == "waiting")
                found.push_back(b.rule);
        return found;
    };
    EXPECT_TRUE(spare_and_waiting().empty());
    f.measures.route.seconds_left = 2;
    EXPECT_EQ(spare_and_waiting(), std::vector<std::string>{"spare"});
    f.measures.route.seconds_left = 11;
    EXPECT_EQ(spare_and_waiting(), std::vector<std::string>{"spare"});

    // Level 1 of the normal set needs no decision (and so cannot be lost
    // by a careful walker); hidden dead ends are
    // held to 40 % there and to 60 % later on.
    f.source = source_of_text("normal", 1, "# y\n.S#\n");
    f.measures = LevelMeasures{};
    f.measures.route.status = SOLVE_FOUND;
    f.measures.route.time_limit = 20;
    f.measures.route.seconds_left = 15;
    f.measures.walker_plays = f.measures.walker_wins = 100;
    f.overlap = f.typed_overlap = f.mirror = 0;
    EXPECT_TRUE(level_rule_breaks(f).empty());
    f.measures.decisions = 10;
    f.measures.hidden = 5;
    EXPECT_EQ(level_rule_breaks(f).size(), 1u);
    f.source.number = 25;
    f.measures.walker_wins = 50;
    EXPECT_TRUE(level_rule_breaks(f).empty());
}

TEST(Rules, GroupsRiseFromEasyToHard)
{
    // Four classic groups of eight: each opens easy, closes hard and rises
    // in nodes and hidden dead ends.
    auto level = [](int n) {
        LevelFacts f;
        f.source.set = "classic";
        f.source.number = n;
        int place = (n - 1) % 8;
        f.measures.walker_plays = 1000;
        f.measures.walker_wins = place == 0 ? 400 : place == 7 ? 0 : 10;
        f.measures.mean_nodes = (double)(100u << (place / 2));
        f.measures.hidden = 2 + place;
        return f;
    };
    std::vector<LevelFacts> set;
    for (int n = 1; n <= 32; n++)
        set.push_back(level(n));
    EXPECT_TRUE(set_rule_breaks("classic", set).empty());
    set[8].measures.walker_wins = 100;                 // group 9-16 starts too hard
    set[10].measures.mean_nodes = 1;                   // a dip in the middle
    set[20].measures.mean_nodes *= 40;                 // and a jump
    std::vector<std::string> rules;
    for (const RuleBreak& b : set_rule_breaks("classic", set))
        rules.push_back(b.rule);
    EXPECT_EQ(rules, (std::vector<std::string>{"start", "order", "steep", "steep", "order"}));

    // A node figure that hangs on the direction order is luck: that pair is
    // ordered by hidden dead ends alone.
    set[20].measures.orders_differ = true;
    rules.clear();
    for (const RuleBreak& b : set_rule_breaks("classic", set))
        rules.push_back(b.rule);
    EXPECT_EQ(rules, (std::vector<std::string>{"start", "order", "steep"}));
    set[20].measures.hidden = 1;
    rules.clear();
    for (const RuleBreak& b : set_rule_breaks("classic", set))
        rules.push_back(b.rule);
    EXPECT_EQ(rules, (std::vector<std::string>{"start", "order", "steep", "order"}));
}

TEST(Rules, EachTagIsTaughtOnASmallField)
{
    std::vector<LevelFacts> set(3);
    for (int n = 0; n < 3; n++) {
        set[n].source = source_of_text("normal", n + 1, "# t\n; needs: rail\nS-o#\n");
        set[n].measures.route.breakable = 40;
    }
    set[0].measures.route.breakable = 20;
    auto teach = [&] {
        int found = 0;
        for (const RuleBreak& b : set_rule_breaks("normal", set))
            found += b.rule == "teach";
        return found;
    };
    EXPECT_EQ(teach(), 0);
    set[0].measures.route.breakable = 21;
    EXPECT_EQ(teach(), 1);
}

} // namespace
