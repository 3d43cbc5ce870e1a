/*
 * Tests the level editor model: shipped level files must load and re-emit byte for byte, loading
 * keeps unusual characters but reports and drops tiles outside the play area, edits undo and redo
 * in steps with a generation counter that moves on each change, and the level clock follows the
 * count of breakable tiles.
 */
#include "edit_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Opening and saving a level without touching it gives back its bytes: the
// editor writes the same text the levels are kept in.
TEST(EditModel, ShippedLevelsRoundTripByteForByte)
{
    int checked = 0;
    // Walks every .txt under assets/levels; the count at the end catches a level that went missing
    // or was added without updating the test.
    for (const auto& de : fs::recursive_directory_iterator(std::string(VORP_SOURCE_DIR) + "/assets/levels")) {
        if (de.path().extension() != ".txt")
            continue;
        std::string text = read(de.path());
        EditModel m;
        std::string error;
        ASSERT_TRUE(edit_load_text(m, text, error)) << de.path() << error;
        EXPECT_EQ(edit_text(m.level), text) << de.path();
        EXPECT_TRUE(m.problems.empty()) << de.path();
        checked++;
    }
    EXPECT_EQ(checked, 80);
}

TEST(EditModel, LoadKeepsRareCharactersAndDropsWhatLiesOutside)
{
    EditModel m;
    std::string error;
    ASSERT_TRUE(edit_load_text(m, "# Odd\n; a note\nS1x 2....................o\n", error)) << error;
    // A blank reads as a hole, while digits and x are kept as they are.
    EXPECT_EQ(std::string(m.level.cells[0], 6), "S1x.2.") << "a blank reads as a hole, digits and x stay";
    ASSERT_FALSE(m.problems.empty());
    EXPECT_EQ(m.problems[0].line, 3);
    EXPECT_EQ(m.problems[0].text, "tiles outside the 20 x 12 play area are dropped");
    // The header and the ; note line are written back unchanged.
    EXPECT_EQ(edit_text(m.level).substr(0, 15), "# Odd\n; a note\n");

    EXPECT_FALSE(edit_load_text(m, "# Bad\nS\n.Q\n", error));
    EXPECT_EQ(error, "line 3: unknown cell 'Q'");
}

TEST(EditModel, UndoAndRedoRetraceEveryEdit)
{
    EditModel m;
    edit_new(m, "unused.txt");
    std::string empty = edit_text(m.level);
    EXPECT_TRUE(edit_set_cell(m, 0, 0, 'S'));
    // edit_set_cell returns true only when it actually changes a cell; repeats, unknown characters
    // and column 20 of a 20-wide grid are refused.
    EXPECT_FALSE(edit_set_cell(m, 0, 0, 'S')) << "no change, no undo step";
    EXPECT_FALSE(edit_set_cell(m, 0, 0, 'Q')) << "not a legend character";
    EXPECT_FALSE(edit_set_cell(m, 20, 0, 'o')) << "outside the grid";
    edit_set_cell(m, 1, 0, 'o');
    edit_set_name(m, "Two");
    std::string full = edit_text(m.level);
    uint64_t generation = m.generation;

    EXPECT_TRUE(edit_undo(m));
    EXPECT_TRUE(edit_undo(m));
    EXPECT_TRUE(edit_undo(m));
    // Three undo steps (two cells and the name) bring back the empty layout, and a fourth has
    // nothing left.
    EXPECT_FALSE(edit_undo(m));
    EXPECT_EQ(edit_text(m.level), empty);
    EXPECT_GT(m.generation, generation) << "an undone layout is a new layout for the verdict";
    EXPECT_TRUE(edit_redo(m));
    EXPECT_TRUE(edit_redo(m));
    EXPECT_TRUE(edit_redo(m));
    EXPECT_FALSE(edit_redo(m));
    EXPECT_EQ(edit_text(m.level), full);

    edit_undo(m);
    edit_set_cell(m, 5, 5, '#');
    EXPECT_FALSE(edit_redo(m)) << "a new edit forgets what was undone";

    // A mouse stroke across several cells is one step.
    edit_stroke_begin(m);
    for (int col = 0; col < 5; col++)
        edit_set_cell(m, col, 3, 'o');
    // Everything between begin and end is one undo step, so a single undo clears all five cells.
    edit_stroke_end(m);
    edit_undo(m);
    EXPECT_EQ(std::string(m.level.cells[3], 5), ".....");
}

TEST(EditModel, ClockFollowsTheBreakableTiles)
{
    EditModel m;
    edit_new(m, "unused.txt");
    // A new empty level gives a clock of 20.
    EXPECT_EQ(edit_clock(m.level), 20);
    for (int row = 0; row < 6; row++)
        for (int col = 0; col < 20; col++)
            edit_set_cell(m, col, row, (col + row) % 2 ? 'o' : 'O');
    // Six full rows of twenty alternating o and O give 120 tiles and a clock of 99.
    EXPECT_EQ(edit_tile_count(m.level), 120);
    EXPECT_EQ(edit_clock(m.level), 99);
}

} // namespace
