#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "game/level_text.h"
#include "solver.h"
#include "walk_proof.h"

namespace {

SolveResult solve_text(const std::string& text, bool prune = true, uint64_t first_run_budget = 250000)
{
    LevelText level;
    std::string error;
    EXPECT_TRUE(level_from_text(text, level, error)) << error;
    SolveOptions options;
    options.time_limit_s = 20;
    options.prune = prune;
    options.first_run_budget = first_run_budget;
    return solve_level(level.vrl.data(), (int)level.vrl.size(), options);
}

struct Case {
    const char* what;
    const char* text;
    SolveStatus want;
};

// Small fields whose answer is known by hand. The pruned search and the
// plain one must both give it.
const Case CASES[] = {
    {"a ring home to the start", "# r\n.ooo\n.S.o\n.ooo\n", SOLVE_FOUND},
    {"the last tile has no ground to step off onto", "# r\n.Soo\n", SOLVE_UNSOLVABLE},
    {"a spur off a single tile shuts the hero in", "# r\n.ooo\n.S.oo\n.ooo\n", SOLVE_UNSOLVABLE},
    {"a spur off solid ground is fine", "# r\n.So#o\n", SOLVE_FOUND},
    {"a double tile needs a second visit", "# r\n.oOo\n.S.o\n.ooo\n..O\n", SOLVE_UNSOLVABLE},
    {"a double tile on a dead end next to solid ground", "# r\n.ooo\n.S#O\n.ooo\n", SOLVE_FOUND},
    {"two parts beyond one single tile", "# r\n.o.o\n.oooo\n..S\n", SOLVE_UNSOLVABLE},
    {"a double tile between two parts", "# r\n...#\n.oOoo\n..S.#\n", SOLVE_FOUND},
    {"a vertical rail refuses a sideways step", "# r\n.So|o\n", SOLVE_UNSOLVABLE},
    {"a horizontal rail carries sideways", "# r\n.So-o#\n", SOLVE_FOUND},
    {"an arrow pushes onto a fragile tile", "# r\n.S>o\n...#\n", SOLVE_FOUND},
    {"an arrow pushes into a hole", "# r\n.S>.o#\n", SOLVE_UNSOLVABLE},
    {"a teleport reaches a far island", "# r\n.ST...To\n.......#\n", SOLVE_FOUND},
    {"only solid ground", "# r\n.S##\n", SOLVE_FOUND},
    {"two dead ends on one double tile", "# r\n..o\n.SO\n..o\n", SOLVE_UNSOLVABLE},
    {"a dead end beside the hero is walked through, not back", "# r\n.Soo\n..#O\n...o\n", SOLVE_FOUND},
};

TEST(Solver, KnownAnswersWithAndWithoutCuts)
{
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(solve_text(c.text).status, c.want);
        EXPECT_EQ(solve_text(c.text, false).status, c.want);
    }
}

TEST(Solver, CutsAgreeWithThePlainSearchOnRandomFields)
{
    // The cuts claim that whole branches cannot succeed; on small random
    // fields of every tile kind the plain search checks each such claim.
    std::mt19937 random(7);
    const std::string kinds = "oooooOO##|-^v<>..";
    int decided = 0;
    for (int round = 0; round < 400; round++) {
        int width = 3 + (int)(random() % 3), height = 3 + (int)(random() % 2);
        std::string grid[5];
        for (int row = 0; row < height; row++)
            for (int col = 0; col < width; col++)
                grid[row] += kinds[random() % kinds.size()];
        grid[random() % height][random() % width] = 'S';
        if (random() % 3 == 0) {
            grid[0][width - 1] = grid[0][width - 1] == 'S' ? 'S' : 'T';
            grid[height - 1][0] = grid[height - 1][0] == 'S' ? 'S' : 'T';
        }
        std::string text = "# r\n";
        for (int row = 0; row < height; row++)
            text += "." + grid[row] + "\n";
        SolveResult cut = solve_text(text);
        SolveResult plain = solve_text(text, false);
        if (cut.status == SOLVE_BAD_LEVEL || plain.status == SOLVE_UNKNOWN)
            continue;
        decided++;
        EXPECT_EQ(cut.status, plain.status) << text;
        // Runs cut off after a handful of states and started over must
        // reach the same verdict: a run that ends inside its budget is a
        // proof, one that runs out only earns another try.
        SolveResult restarted = solve_text(text, true, 3);
        EXPECT_EQ(restarted.status, plain.status) << text;
    }
    EXPECT_GT(decided, 300);
}

TEST(Solver, CountsFramesLikeTheLevelLoop)
{
    // Four steps of six frames; the last one completes the level in its
    // sixth frame.
    SolveResult r = solve_text("# r\n.oo\n.So\n");
    ASSERT_EQ(r.status, SOLVE_FOUND);
    EXPECT_EQ(r.moves.size(), 4u);
    EXPECT_EQ(r.frames, 24);
    ASSERT_EQ(r.held.size(), 24u);
    for (int f = 0; f < 24; f++)
        EXPECT_EQ(r.held[f] != 0, f % 6 == 0) << "frame " << f;
    EXPECT_EQ(r.seconds_left, 20 - 1);

    // A push adds five frames to the step onto the arrow.
    SolveResult pushed = solve_text("# r\n.S>o\n...#\n");
    ASSERT_EQ(pushed.status, SOLVE_FOUND);
    EXPECT_EQ(pushed.moves.size(), 2u);
    EXPECT_EQ(pushed.frames, 6 + 5 + 6);
}

TEST(Solver, WaitsOnADoubleReachedByTeleport)
{
    // The double is a teleport end: arriving by teleport leaves its tread
    // count at 0, so only standing on it until it gives way turns it into
    // a single that two more visits can break.
    const char* level = "# r\n.oooo\n.o..o\n.S..T#\n\n......o2o#\n";
    SolveResult r = solve_text(level);
    ASSERT_EQ(r.status, SOLVE_FOUND);
    int waits = 0;
    for (int move : r.moves)
        waits += move == 0;
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(solve_text(level, false).status, SOLVE_FOUND);
}

TEST(Solver, RunsOutOfTimeOnLongWalksOverSolidGround)
{
    // Twenty seconds are 600 frames, a hundred steps; the one tile lies
    // at the end of a solid serpentine more than a hundred steps long.
    SolveResult near = solve_text("# r\n.S###o#\n");
    EXPECT_EQ(near.status, SOLVE_FOUND);

    std::string maze = "# r\n";
    const char* rows[] = {
        "S###################", "...................#", "####################",
        "#...................", "####################", "...................#",
        "####################", "#...................", "###################o",
    };
    for (const char* row : rows)
        maze += std::string(row) + "\n";
    SolveResult r = solve_text(maze);
    EXPECT_EQ(r.status, SOLVE_UNSOLVABLE);
}

TEST(Solver, RejectsMalformedLevels)
{
    const Case bad[] = {
        {"no start", "# r\n.ooo\n", SOLVE_BAD_LEVEL},
        {"two starts", "# r\n.SooS\n", SOLVE_BAD_LEVEL},
        {"one teleport end", "# r\n.SoTo#\n", SOLVE_BAD_LEVEL},
        {"three teleport ends", "# r\n.SoT#T#T\n", SOLVE_BAD_LEVEL},
        {"arrows facing each other", "# r\n.So><o#\n", SOLVE_BAD_LEVEL},
        {"a ring of arrows", "# r\n.S>v\n..^<\n", SOLVE_BAD_LEVEL},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.what);
        SolveResult r = solve_text(c.text);
        EXPECT_EQ(r.status, c.want);
        EXPECT_FALSE(r.message.empty());
    }
}

TEST(Solver, RouteAsSimulationInput)
{
    EXPECT_EQ(held_to_json({8, 0, 2}), "{\"frames\":[{\"held\":8},{\"held\":0},{\"held\":2}]}");
    EXPECT_EQ(held_to_json({}), "{\"frames\":[]}");
}

} // namespace

namespace {

SolveResult solve_with(const std::string& text, SolveOptions options)
{
    LevelText level;
    std::string error;
    EXPECT_TRUE(level_from_text(text, level, error)) << error;
    return solve_level(level.vrl.data(), (int)level.vrl.size(), options);
}

const char* const RING = "# r\n.ooo\n.S.o\n.ooo\n";

} // namespace

TEST(Solver, UnsolvableSaysWhy)
{
    struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"# r\n.ooo\n.S.o\n.ooo\n.....o\n", "nobody can reach the tile at column 6, row 4"},
        {"# r\n..o\n.SO\n..o\n", "two dead ends hang on the double tile at column 3, row 2"},
        {"# r\n.Soo\n", "the dead end at column 4, row 1 shuts the hero in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SolveResult r = solve_with(c.text, SolveOptions{});
        EXPECT_EQ(r.status, SOLVE_UNSOLVABLE);
        EXPECT_EQ(r.message, c.reason);
    }
    // Exhausting the search without a cut gives the general reason.
    SolveOptions plain;
    plain.prune = false;
    SolveResult r = solve_with("# r\n.Soo\n", plain);
    EXPECT_EQ(r.status, SOLVE_UNSOLVABLE);
    EXPECT_FALSE(r.message.empty());
}

TEST(Solver, NodeBudgetAndCancelGiveUnknown)
{
    SolveOptions tight;
    tight.node_budget = 3;
    EXPECT_EQ(solve_with(RING, tight).status, SOLVE_UNKNOWN);

    std::atomic<bool> stop{true};
    SolveOptions cancelled;
    cancelled.cancel = &stop;
    SolveResult r = solve_with(RING, cancelled);
    EXPECT_EQ(r.status, SOLVE_UNKNOWN);
    EXPECT_TRUE(r.message.empty());

    stop = false;
    EXPECT_EQ(solve_with(RING, cancelled).status, SOLVE_FOUND);
}

TEST(Solver, StructureProblemsComeFromTheSharedChecker)
{
    SolveResult r = solve_with("# r\n.S\n.T\n", SolveOptions{});
    EXPECT_EQ(r.status, SOLVE_BAD_LEVEL);
    EXPECT_NE(r.message.find("one teleport end"), std::string::npos) << r.message;
}

TEST(Solver, WalkProofAgreesWithTheSearchAndItsRoutesPlay)
{
    // The walk proof states a looser problem than the game: it may never
    // call a level without a walk that the search solves, and a walk it
    // proposes counts only once the rules have played it to the end.
    if (!walk_proof_available())
        GTEST_SKIP() << "built without a SAT library";
    std::mt19937 random(11);
    const std::string kinds = "ooooooOO#|-^v<>..";
    int proofs = 0, walks = 0;
    for (int round = 0; round < 150; round++) {
        int width = 3 + (int)(random() % 4), height = 3 + (int)(random() % 2);
        std::string grid[5];
        for (int row = 0; row < height; row++)
            for (int col = 0; col < width; col++)
                grid[row] += kinds[random() % kinds.size()];
        grid[random() % height][random() % width] = 'S';
        if (random() % 4 == 0) {
            grid[0][width - 1] = grid[0][width - 1] == 'S' ? 'S' : 'T';
            grid[height - 1][0] = grid[height - 1][0] == 'S' ? 'S' : 'T';
        }
        std::string text = "# r\n";
        for (int row = 0; row < height; row++)
            text += "." + grid[row] + "\n";
        SolveOptions search_only;
        search_only.proof = false;
        SolveOptions proof_first;
        proof_first.search_first_s = 0;
        SolveResult searched = solve_with(text, search_only), proved = solve_with(text, proof_first);
        if (searched.status == SOLVE_BAD_LEVEL || searched.status == SOLVE_UNKNOWN)
            continue;
        EXPECT_EQ(proved.status, searched.status) << text;
        if (!proved.proved_by_walk)
            continue;
        if (proved.status == SOLVE_UNSOLVABLE) {
            proofs++;
            EXPECT_FALSE(proved.message.empty()) << text;
            continue;
        }
        walks++;
        LevelText level;
        std::string error;
        ASSERT_TRUE(level_from_text(text, level, error));
        int seconds = start_play(level.vrl.data(), (int)level.vrl.size());
        int frame = 0;
        MoveOutcome last = MOVE_REST;
        for (int move : proved.moves)
            last = play_step(move, frame, seconds, CLOCK_WORST);
        EXPECT_EQ(last, MOVE_DONE) << text;
    }
    EXPECT_GT(proofs, 5);
    EXPECT_GT(walks, 5);
}

TEST(Solver, UnsolvableMarksTheCellItIsAbout)
{
    // The tile cut off by a hole, and a field whose colours cannot come
    // out even: a count, with no cell to mark.
    SolveOptions search_only;
    search_only.proof = false;
    SolveResult cut = solve_with("# r\n.ooo\n.S.o\n.ooo\n.....o\n", search_only);
    ASSERT_EQ(cut.status, SOLVE_UNSOLVABLE);
    ASSERT_EQ(cut.reason_cells.size(), 1u);
    EXPECT_EQ(cut.reason_cells[0], std::make_pair(6, 4));

    SolveResult colours = solve_with("# r\n.Sooo\n.oooo\n.ooo\n", search_only);
    ASSERT_EQ(colours.status, SOLVE_UNSOLVABLE);
    EXPECT_NE(colours.message.find("colour"), std::string::npos) << colours.message;
}

namespace {

// A field of every tile kind, teleport ends on singles and doubles too.
std::string random_field(std::mt19937& random, int width, int height)
{
    const std::string kinds = "oooooOO##|-^v<>..";
    std::string grid[6];
    for (int row = 0; row < height; row++)
        for (int col = 0; col < width; col++)
            grid[row] += kinds[random() % kinds.size()];
    grid[random() % height][random() % width] = 'S';
    if (random() % 3 == 0) {
        const char ends[] = "T12";
        for (std::pair<int, int> at : {std::make_pair(0, width - 1), std::make_pair(height - 1, 0)})
            if (grid[at.first][at.second] != 'S')
                grid[at.first][at.second] = ends[random() % 3];
    }
    std::string text = "# r\n";
    for (int row = 0; row < height; row++)
        text += "." + grid[row] + "\n";
    return text;
}

} // namespace

TEST(Solver, CountingCutAgreesWithThePlainSearch)
{
    // The search asks at every state whether the moves left can still be
    // counted out, with the hero on any tile, after waits and teleports:
    // each "no" must hold up against the search without cuts.
    std::mt19937 random(23);
    int decided = 0, routes = 0;
    for (int round = 0; round < 120; round++) {
        std::string text = random_field(random, 3 + (int)(random() % 3), 3 + (int)(random() % 2));
        SolveOptions counting;
        counting.proof = false;
        counting.count_check_nodes = 1;
        SolveOptions plain;
        plain.prune = false;
        plain.time_limit_s = 1;
        SolveResult cut = solve_with(text, counting), slow = solve_with(text, plain);
        if (slow.status == SOLVE_BAD_LEVEL || slow.status == SOLVE_UNKNOWN)
            continue;
        decided++;
        routes += slow.status == SOLVE_FOUND;
        EXPECT_EQ(cut.status, slow.status) << text;
    }
    EXPECT_GT(decided, 80);
    EXPECT_GT(routes, 15);
}

TEST(Solver, CountedWalkSettlesLargeFields)
{
    // Too large for the walk with numbered moves (96 tiles, over 400 moves
    // on the clock). The double in the corner needs both its neighbours
    // twice, once each way, and they are singles: the three are cut off
    // from the rest. Without the double the counted walk proposes a route.
    if (!walk_proof_available())
        GTEST_SKIP() << "built without a SAT library";
    std::string rows = ".oooooooooooo\n.oooooooooooo\n.oooooooooooo\n.ooooo##ooooo\n"
                       ".oooooooooooo\n.oooooooooooo\n.oooooooooooo\n.oooooooooooS\n";
    SolveOptions proof_first;
    proof_first.search_first_s = 0;
    std::string pocket = "# r\n" + rows;
    pocket[5] = 'O';
    SolveResult proved = solve_with(pocket, proof_first);
    ASSERT_EQ(proved.status, SOLVE_UNSOLVABLE);
    EXPECT_TRUE(proved.proved_by_walk);
    EXPECT_NE(std::find(proved.reason_cells.begin(), proved.reason_cells.end(), std::make_pair(2, 1)),
              proved.reason_cells.end());

    std::string open = "# r\n" + rows;
    SolveResult found = solve_with(open, proof_first);
    ASSERT_EQ(found.status, SOLVE_FOUND);
    EXPECT_TRUE(found.proved_by_walk);
    LevelText level;
    std::string error;
    ASSERT_TRUE(level_from_text(open, level, error));
    int seconds = start_play(level.vrl.data(), (int)level.vrl.size());
    int frame = 0;
    MoveOutcome last = MOVE_REST;
    for (int move : found.moves)
        last = play_step(move, frame, seconds, CLOCK_WORST);
    EXPECT_EQ(last, MOVE_DONE);
}
