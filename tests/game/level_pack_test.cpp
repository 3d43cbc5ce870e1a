/*
 * Tests level packs, which are either a folder of numbered text levels or a data archive of
 * compiled level entries. An open pack must take over as the level source for load_level, report
 * its level count and name, and refuse broken input with an error naming the path, file and line.
 * Each test gets its own scratch folder under the system temp directory. TearDown closes the pack
 * and then deletes that folder. The archive helper builds entries with the same level_from_text
 * compiler that folders use, and the last test drives the real level loop through play_script.
 */
#include "play_script.h"

#include "core/game_state.h"
#include "data/archive_writer.h"
#include "game/level.h"
#include "game/level_pack.h"
#include "game/level_screens.h"
#include "game/level_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// A pack folder kept in the source tree; its last path component, "tiny", is the name
// level_pack_name is expected to report.
const std::string TINY = std::string(VORP_SOURCE_DIR) + "/tests/packs/tiny";

// A scratch folder per test, removed afterwards.
class LevelPackTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        // The process id keeps test processes from sharing one folder. remove_all clears anything
        // left over from an earlier run before the folder is created again.
        dir = fs::temp_directory_path() / ("vorp-pack-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // The pack is closed before its folder is deleted, so no open pack outlives the files it
        // was read from.
        level_pack_close();
        fs::remove_all(dir);
    }
    // A folder of the given files under the scratch folder.
    std::string folder(const std::string& name, const std::map<std::string, std::string>& files)
    {
        fs::path d = dir / name;
        fs::create_directories(d);
        for (const auto& [file, text] : files)
            std::ofstream(d / file) << text;
        return d.string();
    }
    // Compiles each text level and writes the bytes under the entry name exactly as given, so
    // non-level names such as "readme" also end up in the archive.
    std::string archive(const std::string& name, const std::map<std::string, std::string>& levels)
    {
        std::vector<ArchiveEntry> entries;
        for (const auto& [entry, text] : levels) {
            LevelText level;
            std::string error;
            // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and cannot be
            // used in a function that returns a value; a failed compile still adds its entry.
            EXPECT_TRUE(level_from_text(text, level, error)) << error;
            entries.push_back({entry, level.vrl});
        }
        std::string path = (dir / name).string();
        std::string error;
        EXPECT_TRUE(archive_write(path, entries, error)) << error;
        return path;
    }
};

TEST_F(LevelPackTest, FolderOpensWithItsLevelsInOrder)
{
    std::string error;
    ASSERT_TRUE(level_pack_open(TINY, error)) << error;
    EXPECT_EQ(level_pack_count(), 3);
    EXPECT_EQ(level_pack_name(), "tiny");
    // Opening a second time with the pack already open is expected to succeed.
    ASSERT_TRUE(level_pack_open(TINY + "/", error)) << error;
    EXPECT_EQ(level_pack_name(), "tiny") << "a trailing slash names the same pack";

    game_state_reset();
    // Level 1 of the tiny pack starts the hero at column 8, row 7 and has 13 breakable tiles.
    load_level(1, 0);
    EXPECT_EQ(summary.start_col, 8);
    EXPECT_EQ(summary.start_row, 7);
    EXPECT_EQ(summary.tiles_left, 13);
    // A second argument of 1 picks classic entry names (see level_entry_name in the level tests),
    // yet level 3 still comes from the pack.
    load_level(3, 1);
    EXPECT_EQ(summary.tiles_left, 6) << "the pack replaces the classic set too";
    EXPECT_EQ(summary.teleport_a_col, 9);
    // The pack holds 3 levels, so level 4 leaves the cell that was level 1's start empty.
    load_level(4, 0);
    EXPECT_EQ(field_cell(8, 7).state, EMPTY) << "past the pack's end a level loads as missing";
}

TEST_F(LevelPackTest, ArchiveOfCompiledLevelsOpens)
{
    // Only the two vorp-NNN.vrl entries count as levels and "readme" is ignored. In "S#o#" only
    // the 'o' is breakable, which gives tiles_left 1.
    std::string path = archive("mine.zda", {{"vorp-001.vrl", "S#o#\n"}, {"vorp-002.vrl", "S#\n"}, {"readme", "x"}});
    std::string error;
    ASSERT_TRUE(level_pack_open(path, error)) << error;
    EXPECT_EQ(level_pack_count(), 2);
    EXPECT_EQ(level_pack_name(), "mine");
    load_level(1, 0);
    EXPECT_EQ(summary.tiles_left, 1);
}

TEST_F(LevelPackTest, BrokenPacksNameTheFileAndLine)
{
    const std::string ok = "# fine\nSo#\n";
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::string want;   // message, after the pack folder
    } cases[] = {
        {"no levels at all", {{"notes.md", "hi"}}, ": no playable level (the first must be 001.txt)"},
        {"no first level", {{"002.txt", ok}}, ": no playable level (the first must be 001.txt)"},
        {"a gap", {{"001.txt", ok}, {"003.txt", ok}}, "/003.txt: level 2 is missing before it"},
        {"an unknown character", {{"001.txt", ok}, {"002.txt", "# x\n; c\nS\n.?\n"}}, "/002.txt:4: unknown cell '?'"},
        {"no start", {{"001.txt", "# x\no#\n"}}, "/001.txt: no start: the hero would fall at once"},
        {"one teleport end", {{"001.txt", "# x\nS\n\nT\n"}}, "/001.txt:4: one teleport end at column 1, row 3: it sends the hero off the field"},
        {"tiles outside", {{"001.txt", "# x\nS...................#\n"}}, "/001.txt:2: tiles outside the 20 x 12 play area"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string pack = folder("p" + std::to_string(n++), c.files);
        std::string error;
        // File-level faults report "folder/file: message", while cell faults add ":line" after the
        // file.
        EXPECT_FALSE(level_pack_open(pack, error));
        EXPECT_EQ(error, pack + c.want);
        // A failed open must leave no pack active.
        EXPECT_FALSE(level_pack_active());
    }
}

TEST_F(LevelPackTest, BrokenArchivesAndPathsAreRefused)
{
    std::string error;
    std::string missing = (dir / "none").string();
    EXPECT_FALSE(level_pack_open(missing, error));
    EXPECT_EQ(error, missing + ": no such folder or pack");

    std::string junk = (dir / "junk.zda").string();
    std::ofstream(junk) << "not an archive at all";
    EXPECT_FALSE(level_pack_open(junk, error));
    EXPECT_EQ(error, junk + ": not a data archive");

    // Archive errors read "archive: entry: message" and carry no line number, since the entries
    // hold compiled bytes rather than text.
    std::string bad = archive("bad.zda", {{"vorp-001.vrl", "S#\n"}, {"vorp-002.vrl", "S\nT\n"}});
    EXPECT_FALSE(level_pack_open(bad, error));
    EXPECT_EQ(error, bad + ": vorp-002.vrl: one teleport end at column 1, row 2: it sends the hero off the field");

    // Raw zero bytes written directly, bypassing the compiler. The expected full size is 3840 = 20
    // × 12 cells × 16 bytes per cell record.
    std::vector<ArchiveEntry> short_entry = {{"vorp-001.vrl", std::vector<uint8_t>(100, 0)}};
    std::string cut = (dir / "cut.zda").string();
    ASSERT_TRUE(archive_write(cut, short_entry, error));
    EXPECT_FALSE(level_pack_open(cut, error));
    EXPECT_EQ(error, cut + ": vorp-001.vrl: 100 bytes, a level has 3840");
}

TEST_F(LevelPackTest, PackHoldsAtMostOneLevelPerPassword)
{
    std::map<std::string, std::string> files;
    char name[16];
    // Writes PACK_MAX_LEVELS + 1 valid one-row levels named 001.txt onward, so the count is the
    // only fault. The expected message pins that limit at 64.
    for (int i = 1; i <= PACK_MAX_LEVELS + 1; i++) {
        snprintf(name, sizeof name, "%03d.txt", i);
        files[name] = "S#\n";
    }
    std::string pack = folder("big", files);
    std::string error;
    EXPECT_FALSE(level_pack_open(pack, error));
    EXPECT_EQ(error, pack + "/065.txt: a pack holds at most 64 levels, one for each password");
}

// The real level loop on the pack's last level: its count decides that the
// ending comes and play goes back to level 1.
TEST_F(LevelPackTest, PackCountDrivesTheEnding)
{
    std::string pack = folder("ending", {{"001.txt", "S#\n"}, {"002.txt", "#S\n"}});
    std::string error;
    ASSERT_TRUE(level_pack_open(pack, error)) << error;
    play_script::start();
    // The ending is decided by game.last_level, so it is set from the pack's count here.
    game.last_level = level_pack_count();
    game.level = 2;
    load_level(game.level, 0);
    EXPECT_EQ(summary.start_col, 2);
    // No input is scripted. Finishing the last level must finish the game and wrap game.level back
    // to 1.
    play_script::play();
    EXPECT_EQ(play_script::run.ending, LEVEL_DONE);
    EXPECT_EQ(game.game_finished, 1);
    EXPECT_EQ(game.level, 1);
    play_script::stop();
}

} // namespace
