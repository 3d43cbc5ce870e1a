/*
 * Tests how compiled level bytes become the play field and summary. level_from_text turns the text
 * form into a vrl byte image of 16-byte cell records. load_level_bytes reads those records into
 * field cells and fills the summary with the start, teleport ends, tile count and time. It also
 * covers out-of-range field_cell lookups, entry naming, missing archive entries, text errors and a
 * character round trip.
 */
#include "data/archive.h"
#include "data/archive_writer.h"
#include "core/game_state.h"
#include "game/level.h"
#include "game/level_text.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Clears the field first so cells from an earlier level cannot survive into this one.
void load_text(const std::string& text)
{
    LevelText level;
    std::string error;
    ASSERT_TRUE(level_from_text(text, level, error)) << error;
    clear_field();
    load_level_bytes(level.vrl.data(), (int)level.vrl.size());
}

// The cells in reading order, wrapped into rows of 20.
std::string grid(const std::string& cells)
{
    // Example: "S" plus 150 'o' is 151 cells, which wraps to seven full rows and an eleventh cell
    // on row 8, inside the 12-row limit.
    std::string text;
    for (size_t i = 0; i < cells.size(); i++) {
        text += cells[i];
        // A newline follows every twentieth cell, and the last partial row gets none.
        if (i % 20 == 19)
            text += '\n';
    }
    return text;
}

std::string start_and(char c, int count)
{
    return grid("S" + std::string(count, c));
}

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override { game_state_reset(); }
};

TEST_F(LevelTest, TimeFollowsTheBreakableTiles)
{
    // Time equals the breakable tile count, clamped to between 20 and 99. A double tile 'O' counts
    // once, and solid, mover, push and teleport cells count nothing.
    struct Case {
        std::string text;
        int tiles;
        int time;
    } cases[] = {
        {"S##\n###\n", 0, 20},
        {"Sooooo\n", 5, 20},
        {"SOOOOO\n", 5, 20},
        {start_and('o', 29), 29, 29},
        {start_and('o', 150), 150, 99},
        {start_and('O', 99), 99, 99},
        {"S|-^v<>T#o\n", 1, 20},
    };
    for (const Case& c : cases) {
        load_text(c.text);
        EXPECT_EQ(summary.tiles_left, c.tiles) << c.text;
        EXPECT_EQ(summary.time_left, c.time) << c.text;
    }
    game.bonus_time = 999;
    load_text(start_and('o', 150));
    // bonus_time is added after the clamp: 99 + 999 = 1098 and 20 + 999 = 1019.
    EXPECT_EQ(summary.time_left, 1098);
    load_text("So\n");
    EXPECT_EQ(summary.time_left, 1019);
}

TEST_F(LevelTest, StatesComeFromKindAndVariant)
{
    // Row 1 holds one cell of each kind in column order, and row 2 holds the start and the broken
    // leftover 'x'.
    load_text(".oO#|-^v<>T\nSx\n");
    const int32_t expected[] = {EMPTY, SINGLE, DOUBLE, SOLID, VERTICAL, HORIZONTAL,
                                PUSH_UP, PUSH_DOWN, PUSH_LEFT, PUSH_RIGHT, TELEPORT};
    for (int col = 1; col <= 11; col++)
        EXPECT_EQ(field_cell(col, 1).state, expected[col - 1]) << "column " << col;
    EXPECT_EQ(field_cell(1, 2).state, SOLID);
    // The leftover keeps kind 2 while its state reads as a hole.
    EXPECT_EQ(field_cell(2, 2).state, EMPTY) << "the broken leftover is a hole";
    EXPECT_EQ(field_cell(2, 2).kind, 2);
}

TEST_F(LevelTest, OddRecordsAreHolesOrStarts)
{
    std::vector<uint8_t> vrl(LEVEL_FILE_SIZE, 0);
    // Sets the low byte of 4-byte field field_no in the 16-byte record of cell number cell. Cell n
    // lands on column n + 1 of row 1.
    auto put = [&](int cell, int field_no, uint32_t v) { vrl[cell * 16 + field_no * 4] = (uint8_t)v; };
    put(0, 1, 3);   // kind 3, variant 0: no tile
    put(1, 1, 1);   // kind 1, variant 3: a start
    put(1, 2, 3);
    put(2, 1, 6);   // kind 6: no tile
    put(2, 2, 1);
    load_level_bytes(vrl.data(), (int)vrl.size());
    EXPECT_EQ(field_cell(1, 1).state, EMPTY);
    EXPECT_EQ(field_cell(2, 1).state, SOLID);
    EXPECT_EQ(field_cell(2, 1).start, 1);
    EXPECT_EQ(summary.start_col, 2);
    EXPECT_EQ(field_cell(3, 1).state, EMPTY);
}

TEST_F(LevelTest, LastStartInScanOrderWins)
{
    // Starts at (5,1), (3,3) and (5,3) are scanned row by row, so (5,3) comes last and wins. Each
    // start cell is still solid.
    load_text("....S\n\n..S.S\n");
    EXPECT_EQ(summary.start_col, 5);
    EXPECT_EQ(summary.start_row, 3);
    EXPECT_EQ(field_cell(3, 3).state, SOLID);
    EXPECT_EQ(field_cell(5, 1).state, SOLID);
}

TEST_F(LevelTest, OnlyTheFirstTwoTeleportsAreLinked)
{
    // In scan order the T at (3,1) becomes end a and the marked tile at (3,2) becomes end b. The T
    // at (1,3) comes third and is left out of the summary.
    load_text("S.T\n..1\nT..\n");
    EXPECT_EQ(summary.teleport_a_col, 3);
    EXPECT_EQ(summary.teleport_a_row, 1);
    EXPECT_EQ(summary.teleport_b_col, 3);
    EXPECT_EQ(summary.teleport_b_row, 2);
    EXPECT_EQ(field_cell(3, 2).state, SINGLE) << "a marked single tile is still a single tile";
    EXPECT_EQ(field_cell(1, 3).state, TELEPORT);
    EXPECT_EQ(field_cell(1, 3).teleport, 1);

    // A single teleport leaves end b at (0, 0).
    load_text("S.T\n");
    EXPECT_EQ(summary.teleport_b_col, 0);
    EXPECT_EQ(summary.teleport_b_row, 0);
}

TEST_F(LevelTest, ShortEntryReadsAsHoles)
{
    LevelText level;
    std::string error;
    ASSERT_TRUE(level_from_text("Soo\n", level, error));
    clear_field();
    // 38 bytes cover two whole records plus 6 bytes of the third, which then reads as a hole.
    load_level_bytes(level.vrl.data(), 16 * 2 + 6);   // start, one tile, a cut record
    EXPECT_EQ(summary.start_col, 1);
    EXPECT_EQ(field_cell(2, 1).state, SINGLE);
    EXPECT_EQ(field_cell(3, 1).state, EMPTY);
    EXPECT_EQ(summary.tiles_left, 1);
}

TEST_F(LevelTest, CellsOutsideTheGridAreHoles)
{
    load_text("S\n");
    // Column 0 and row 0 are outside, so the grid counts from 1. Reads there give EMPTY and writes
    // are not kept.
    for (auto [col, row] : {std::pair{-1, 0}, {0, -1}, {22, 5}, {5, 14}, {-100000, 100000}}) {
        Cell& c = field_cell(col, row);
        EXPECT_EQ(c.state, EMPTY);
        c.state = SOLID;   // writes there are dropped
        EXPECT_EQ(field_cell(col, row).state, EMPTY);
    }
}

TEST(LevelNames, ClassicModeOnlyCoversItsThirtyTwoLevels)
{
    EXPECT_EQ(level_entry_name(7, 1), "lev007.vrl");
    EXPECT_EQ(level_entry_name(32, 1), "lev032.vrl");
    // A second argument of 1 gives lev%03d names only for levels 1 to 32. Past 32, or with 0,
    // names follow vorp-%03d.
    EXPECT_EQ(level_entry_name(33, 1), "vorp-033.vrl");
    EXPECT_EQ(level_entry_name(12, 0), "vorp-012.vrl");
}

TEST_F(LevelTest, MissingEntryEmptiesTheFieldButKeepsTheSummary)
{
    ScratchDir scratch("level");
    const std::string& dir = scratch.path;
    LevelText level;
    std::string error;
    ASSERT_TRUE(level_from_text("..S\n.ooo\n", level, error));
    ASSERT_TRUE(archive_write(dir + "/maps.zda", {{"vorp-001.vrl", level.vrl}}, error)) << error;
    archive_close_all();
    // Points the archive code at the scratch folder. The last line restores "./data" for later
    // tests.
    archive_set_directory(dir.c_str());
    archive_open(ARCHIVE_MAPS);

    load_level(1, 0);
    EXPECT_EQ(summary.start_col, 3);
    EXPECT_EQ(summary.tiles_left, 3);
    EXPECT_EQ(field_cell(2, 2).state, SINGLE);

    // The archive has no level 2 entry.
    load_level(2, 0);
    EXPECT_EQ(summary.start_col, 3) << "the previous summary stays";
    EXPECT_EQ(summary.tiles_left, 3);
    EXPECT_EQ(field_cell(3, 1).state, EMPTY) << "the field is emptied";
    EXPECT_EQ(field_cell(2, 2).state, EMPTY);

    archive_close_all();
    archive_set_directory("./data");
}

TEST(LevelText, ErrorsNameTheLine)
{
    LevelText level;
    std::string error;
    EXPECT_FALSE(level_from_text("# Name\nS\nooQ\n", level, error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    // 21 cells exceed the 20-column width, and 260 cells wrap to 13 rows, one over the limit.
    EXPECT_FALSE(level_from_text(std::string(21, 'o'), level, error));
    EXPECT_NE(error.find("20"), std::string::npos) << error;
    EXPECT_FALSE(level_from_text(grid(std::string(260, 'o')), level, error));
    EXPECT_NE(error.find("12 rows"), std::string::npos) << error;
}

TEST(LevelText, EveryCellCharacterRoundTrips)
{
    const std::string cells = ".oO#S|-^v<>T12345x";
    LevelText level;
    std::string error;
    ASSERT_TRUE(level_from_text("# Legend\n" + cells + "\n", level, error)) << error;
    EXPECT_EQ(level.name, "Legend");
    // Line ends with carriage returns to spare leave the name as written.
    LevelText crlf;
    // The extra carriage returns are dropped from the name and leave the compiled bytes identical.
    ASSERT_TRUE(level_from_text("# Legend\r\r\n" + cells + "\r\n", crlf, error)) << error;
    EXPECT_EQ(crlf.name, "Legend");
    EXPECT_EQ(crlf.vrl, level.vrl);
    for (size_t i = 0; i < cells.size(); i++) {
        const uint8_t* r = &level.vrl[i * 16];
        // level_cell_char reads the low byte of each of a record's four fields and must give back
        // the original character.
        EXPECT_EQ(level_cell_char(r[0], r[4], r[8], r[12]), cells[i]) << "cell " << i;
    }
}

} // namespace
