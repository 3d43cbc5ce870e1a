// What the browser's editor adds, on the desktop: the verdict as it
// crosses from the solver's module to the editor's, and the folder of kept
// levels.
#include "edit_model.h"
#include "game/level_code.h"
#include "level_shelf.h"
#include "support/scratch_dir.h"
#include "verdict_wire.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Compares the verdict fields listed here one by one, so a failure names the field that did not
// survive.
void expect_same(const SolveResult& a, const SolveResult& b)
{
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.message, b.message);
    EXPECT_EQ(a.held, b.held);
    EXPECT_EQ(a.moves, b.moves);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.seconds_left, b.seconds_left);
    EXPECT_EQ(a.time_limit, b.time_limit);
    EXPECT_EQ(a.breakable, b.breakable);
    EXPECT_EQ(a.forced_moves, b.forced_moves);
    EXPECT_EQ(a.nodes, b.nodes);
    EXPECT_EQ(a.reason_cells, b.reason_cells);
    EXPECT_EQ(a.proved_by_walk, b.proved_by_walk);
}

// Parses the level text and solves it with a ten-second limit.
SolveResult solved(const std::string& text)
{
    LevelText level;
    std::string error;
    EXPECT_TRUE(level_from_text(text, level, error)) << error;
    SolveOptions options;
    options.time_limit_s = 10;
    return solve_level(level.vrl.data(), (int)level.vrl.size(), options);
}

TEST(VerdictWire, EveryKindOfVerdictArrivesWhole)
{
    SolveResult found = solved("# ring\n.ooo\n.S.o\n.ooo\n");
    ASSERT_EQ(found.status, SOLVE_FOUND);
    ASSERT_FALSE(found.held.empty());
    SolveResult none = solved("# cut off\nSo..o\n");
    ASSERT_EQ(none.status, SOLVE_UNSOLVABLE);
    SolveResult odd;
    odd.status = SOLVE_BAD_LEVEL;
    // A hand-made verdict whose free-text message ends in a blank, checking that the wire keeps
    // trailing spaces and reason cells intact.
    odd.message = "two starts: row 1, column 2 ";   // free text, ending in a blank
    odd.reason_cells = {{1, 1}, {20, 12}};

    for (const SolveResult& r : {found, none, odd}) {
        SolveResult back;
        // The wire text is printed on failure to show what was sent.
        ASSERT_TRUE(verdict_from_wire(verdict_to_wire(r), back)) << verdict_to_wire(r);
        expect_same(back, r);
    }
}

TEST(VerdictWire, TextThatIsNoVerdictLeavesTheResultAlone)
{
    std::string whole = verdict_to_wire(solved("# ring\n.ooo\n.S.o\n.ooo\n"));
    SolveResult kept;
    kept.message = "kept";
    // Empty text, a different version tag, a malformed v1 line, half of a real verdict and a line
    // carrying an oversized number must all be rejected.
    for (const std::string& bad : {std::string(""), std::string("v2 0"), std::string("v1 9 0"),
                                   whole.substr(0, whole.size() / 2), std::string("v1 0 1 1 1 1 1 1 0.1 0 99999999")}) {
        EXPECT_FALSE(verdict_from_wire(bad, kept)) << bad;
        // A rejected parse must leave the target untouched, not half filled.
        EXPECT_EQ(kept.message, "kept");
    }
}

void write(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

TEST(LevelShelf, ListsLevelsByFileAndNamesNewOnesAfterTheLevel)
{
    ScratchDir dir("shelf");
    write(dir.path + "/b.txt", "# Ring Road\n.ooo\n.S.o\n.ooo\n");
    write(dir.path + "/a.txt", "# \nSo\n");
    write(dir.path + "/broken.txt", "# x\nS?\n");   // not in the legend
    write(dir.path + "/b.code", "not a level");

    // Only .txt files that parse count, so broken.txt and b.code are skipped; entries come back
    // sorted by file name, and the name is taken from the header line, possibly empty.
    std::vector<ShelfEntry> kept = shelf_levels(dir.path);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].file, "a.txt");
    EXPECT_EQ(kept[0].name, "");
    EXPECT_EQ(kept[1].file, "b.txt");
    EXPECT_EQ(kept[1].name, "Ring Road");

    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"First Steps", "first-steps.txt"},   {"  Über / the Top!! ", "ber-the-top.txt"},
        {"", "level.txt"},                    {"???", "level.txt"},
        {"Ring Road", "ring-road.txt"},       {"A very long name that goes on and on", "a-very-long-name-that-goes-on.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shelf_fresh_path(dir.path, c.name), dir.path + "/" + c.file) << c.name;
    write(dir.path + "/level.txt", "# \nS\n");
    write(dir.path + "/level-2.txt", "# \nS\n");
    // level.txt and level-2.txt are taken, so the next free name is level-3.txt.
    EXPECT_EQ(shelf_fresh_path(dir.path, ""), dir.path + "/level-3.txt");
    kept = shelf_levels(dir.path);
    ASSERT_EQ(kept.size(), 4u);
    // level.txt sorts before level-2.txt, although '-' comes before '.' in byte order, so the
    // listing is not a plain byte comparison of file names.
    EXPECT_EQ(kept[2].file, "level.txt");
    EXPECT_EQ(kept[3].file, "level-2.txt");
}

TEST(LevelShelf, FindsTheKeptLevelOfACode)
{
    ScratchDir dir("shelf");
    EditModel model;
    std::string error;
    ASSERT_TRUE(edit_load_text(model, "# Ring Road\n.ooo\n.S.o\n.ooo\n", error)) << error;
    model.path = dir.path + "/mine.txt";
    ASSERT_TRUE(edit_save(model, error)) << error;
    std::string code = edit_code(model.level);

    // The code of the saved level finds the file it was saved to.
    EXPECT_EQ(shelf_find_code(dir.path, code), model.path);
    edit_set_cell(model, 0, 0, 'o');
    // One changed cell changes the code, so nothing on the shelf matches any more; an empty code
    // or a missing folder also give an empty path.
    EXPECT_EQ(shelf_find_code(dir.path, edit_code(model.level)), "");
    EXPECT_EQ(shelf_find_code(dir.path, ""), "");
    EXPECT_EQ(shelf_find_code(dir.path + "/missing", code), "");
}

} // namespace
