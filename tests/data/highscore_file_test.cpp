/*
 * Tests the highscore file: its byte layout, a round trip, the size check, deletion, the random
 * default table, a save killed mid-write, and separate files for a level pack. The fixture points
 * the settings directory, and with it vorp.hi, at a scratch folder and fills the global highscores
 * table with six known names and scores from 1000 down to 995. The asserted offsets show a 66-byte
 * file made of six 4-byte little-endian scores followed by six 7-byte name fields (24 + 42). Tests
 * read and write the file directly to compare bytes.
 */
#include "core/game_state.h"
#include "data/highscore.h"
#include "data/settings.h"
#include "menu/settings_table.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class HighscoreFile : public ::testing::Test {
protected:
    ScratchDir scratch{"hi"};
    std::string dir = scratch.path;

    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
        // Settings and highscore files are resolved in this directory. The nullptr in TearDown
        // goes back to the default location.
        settings_set_directory(dir.c_str());
        fill_table(1000);
    }

    void TearDown() override
    {
        settings_set_directory(nullptr);
    }

    // Each name field is zeroed before the name is set, so the bytes after a short name are zero.
    // The scores run base, base-1, and so on down to base-5.
    static void fill_table(int base)
    {
        // Trailing spaces are part of the names, and the round trip below keeps them.
        static const char* const names[HIGHSCORE_ENTRIES] = {"ALICE ", "BOB   ", "K.O.", "ZED", "MAX99", "X"};
        for (int i = 0; i < HIGHSCORE_ENTRIES; i++) {
            memset(highscores[i].name, 0, HIGHSCORE_NAME_FIELD);
            highscores[i].score = base - i;
            highscore_set_name(highscores[i].name, names[i]);
        }
    }

    std::string path() const { return dir + "/vorp.hi"; }

    std::string read() const
    {
        std::ifstream in(path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    void write(const std::string& bytes) const
    {
        std::ofstream out(path(), std::ios::binary);
        out << bytes;
    }
};

TEST_F(HighscoreFile, FileIsScoresThenNamesLittleEndian)
{
    // 0x01020304 is stored as 04 03 02 01 at offset 0, and entry 5's -2 lands at 5 × 4 = 20 as fe
    // ff ff ff. Names start at 24, seven bytes each, so ZED (entry 3) sits at 24 + 21.
    highscores[0].score = 0x01020304;
    highscores[5].score = -2;
    highscore_save();
    std::string bytes = read();
    ASSERT_EQ(bytes.size(), 66u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(bytes.substr(20, 4), std::string("\xfe\xff\xff\xff", 4));
    EXPECT_EQ(bytes.substr(24, 7), std::string("ALICE \0", 7));
    EXPECT_EQ(bytes.substr(24 + 3 * 7, 7), std::string("ZED\0\0\0\0", 7));
}

TEST_F(HighscoreFile, SaveLoadRoundTripAndIdenticalResaves)
{
    // Loading after the table has been overwritten restores the saved values, and saving again
    // produces identical bytes.
    highscore_save();
    std::string first = read();
    fill_table(5);
    highscore_load();
    EXPECT_EQ(highscores[0].score, 1000);
    EXPECT_STREQ(highscores[1].name, "BOB   ");
    EXPECT_STREQ(highscores[2].name, "K.O.");
    highscore_save();
    EXPECT_EQ(read(), first);
}

TEST_F(HighscoreFile, OnlyA66ByteFileIsRead)
{
    highscore_save();
    std::string good = read();
    // Files of 0, 65 or 67 bytes are ignored, and so is a missing file. The table keeps the score
    // of 7 that fill_table just set.
    for (size_t size : {0u, 65u, 67u}) {
        std::string bytes = good;
        bytes.resize(size, 'x');
        write(bytes);
        fill_table(7);
        highscore_load();
        EXPECT_EQ(highscores[0].score, 7) << size;
    }
    fs::remove(path());
    highscore_load();
    EXPECT_EQ(highscores[0].score, 7);
}

TEST_F(HighscoreFile, NamesWithoutTerminatorStayInsideTheirField)
{
    // 24 zero score bytes followed by 42 'Q's with no NUL. Each name keeps only six characters, so
    // none of them runs on into the next field.
    std::string bytes(24, '\0');
    bytes += std::string(42, 'Q');
    write(bytes);
    highscore_load();
    for (const HighscoreEntry& e : highscores)
        EXPECT_STREQ(e.name, "QQQQQQ");
}

TEST_F(HighscoreFile, DeleteRemovesTheFileButNotTheTable)
{
    // Only the file is removed. The table in memory still holds 1000 at the top.
    highscore_save();
    highscore_delete();
    EXPECT_FALSE(fs::exists(path()));
    EXPECT_EQ(highscores[0].score, 1000);
}

TEST_F(HighscoreFile, DefaultTable)
{
    // Every default name is 3 to 6 characters drawn from A–Z, 0–9 and '.'.
    for (const char* name : default_names) {
        size_t n = strlen(name);
        EXPECT_TRUE(n >= 3 && n <= 6) << name;
        for (size_t i = 0; i < n; i++)
            EXPECT_TRUE((name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= '0' && name[i] <= '9') || name[i] == '.')
                << name;
    }
    // Each entry draws its score, then its name.
    srand(99);
    highscore_defaults();
    srand(99);
    for (int i = 0; i < HIGHSCORE_ENTRIES; i++) {
        // The rand() sequence is replayed in the same order. For example, entry 0's score lies
        // between 569 - 63 = 506 and 569, and entry 1's between 406 and 469.
        int score = 569 - 100 * i - rand() % 64;
        const char* name = default_names[rand() % DEFAULT_NAME_COUNT];
        EXPECT_EQ(highscores[i].score, score);
        EXPECT_STREQ(highscores[i].name, name);
    }
}

TEST_F(HighscoreFile, SaveKilledHalfwayKeepsTheOldFile)
{
    highscore_save();
    std::string before = read();
    // The child caps file size at 30 bytes, below the 66 a save writes, and restores the default
    // SIGXFSZ action so the oversized write kills it. Core dumps are switched off. The parent
    // requires that the child died by a signal and that the file still holds the earlier save.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        struct rlimit small = {30, 30};
        setrlimit(RLIMIT_FSIZE, &small);
        signal(SIGXFSZ, SIG_DFL);
        fill_table(1);
        highscore_save();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read(), before);
}

} // namespace

namespace {

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A custom level pack keeps its table and its continue password in files of
// its own; the main ones stay as they were.
TEST_F(HighscoreFile, PackKeepsItsOwnTableAndContinueLevel)
{
    // The main table and a main vorp.cfg holding last_pw=MAIN are written first, so the test can
    // later check that the pack left them untouched.
    highscore_save();
    std::string main_table = file_text(path());
    std::ofstream(dir + "/vorp.cfg") << "last_pw=MAIN\n";

    // With pack "tiny", the files used become vorp-tiny.hi and vorp-tiny.cfg.
    settings_set_pack("tiny");
    settings_load();
    EXPECT_STREQ(last_pw, "AAAA") << "a pack played for the first time has no continue level";
    fill_table(5000);
    highscore_save();
    // Five bytes, so the terminating NUL is copied as well.
    memcpy(last_pw, "PACK", 5);
    settings_save();
    settings_set_pack(nullptr);

    EXPECT_EQ(file_text(path()), main_table);
    EXPECT_EQ(file_text(dir + "/vorp-tiny.hi").size(), (size_t)HIGHSCORE_FILE_SIZE);
    EXPECT_EQ(file_text(dir + "/vorp-tiny.cfg"), "last_pw=PACK\n");
    EXPECT_NE(file_text(dir + "/vorp.cfg").find("last_pw=MAIN\n"), std::string::npos);

    settings_set_pack("tiny");
    settings_load();
    EXPECT_STREQ(last_pw, "PACK");
    // Zeroed so that only loading the pack's file can bring 5000 back.
    highscores[0].score = 0;
    highscore_load();
    EXPECT_EQ(highscores[0].score, 5000);
    // Returns to the main files and the default password, so later tests see the usual global
    // state.
    settings_set_pack(nullptr);
    memcpy(last_pw, "AAAA", 5);
}

} // namespace
