/*
 * Tests the settings file reader and writer against real files: range limits on loaded values,
 * bindings, the display mode line, the four-byte password, the exact saved text, a save-and-load
 * round trip, and saves that die or fail partway. Each test points the settings code at its own
 * scratch directory in SetUp and resets the globals before and after. The load helper writes the
 * given text and then calls settings_load_display before settings_load, the same order the
 * round-trip test uses.
 */
#include "audio/audio.h"
#include "data/settings.h"
#include "menu/settings_table.h"
#include "core/game_state.h"
#include "platform/input.h"
#include "video/display.h"
#include "video/pictures.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Every test works in its own directory, so parallel runs never share a
// vorp.cfg.
class SettingsFile : public ::testing::Test {
protected:
    // dir is declared after scratch so it is initialised from a scratch object that already
    // exists; swapping the two declarations would read scratch.path before scratch is built.
    ScratchDir scratch{"settings"};
    std::string dir = scratch.path;

    void SetUp() override
    {
        // A fatal assertion in SetUp stops the test before the settings code is given an empty
        // directory.
        ASSERT_FALSE(dir.empty());
        settings_set_directory(dir.c_str());
        settings_reset();
    }

    void TearDown() override
    {
        // Passes nullptr in place of the scratch directory and resets the globals, so later tests
        // in the same process do not inherit this test's directory or values.
        settings_set_directory(nullptr);
        settings_reset();
    }


    // The name the settings code is expected to read and write inside the scratch directory; write
    // and read go to it directly.
    std::string path() const { return dir + "/vorp.cfg"; }

    void write(const std::string& text) const
    {
        // Binary mode keeps the bytes exactly as given, since several tests depend on where the
        // file ends and compare saved text byte for byte.
        std::ofstream out(path(), std::ios::binary);
        out << text;
    }

    std::string read() const
    {
        std::ifstream in(path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Display settings are loaded first, then the rest, as the game does in the round-trip test
    // below.
    void load(const std::string& text) const
    {
        write(text);
        settings_load_display();
        settings_load();
    }
};

// Keys are only recognised away from the end of the file, so single-key
// fixtures get a trailing line.
const std::string TAIL = "\n# end of file\n";

TEST_F(SettingsFile, ValuesAreLimitedToTheirRanges)
{
    // variable points at the global the line should set; expected is what it must hold after
    // loading.
    struct Case {
        const char* text;
        int* variable;
        int expected;
    } const cases[] = {
        {"mus_volume=150", &mus_volume, 100},
        {"mus_volume=-5", &mus_volume, 100},
        {"mus_volume=30", &mus_volume, 30},
        {"sfx_volume=loud", &sfx_volume, 0},
        {"sfx_volume=99999999999999", &sfx_volume, 100},
        {"mpReverbDelay=10", &mpReverbDelay, 40},
        {"mpSurroundDelay=99", &mpSurroundDelay, 40},
        {"mpBassRange=0", &mpBassRange, 10},
        {"mpBassAmount=55", &mpBassAmount, 55},
        {"mpResamplingMode=7", &mpResamplingMode, 1},
        {"mpResamplingMode=3", &mpResamplingMode, 3},
        {"gfx_scheme=2", &gfx_scheme, 2},
        // Only a hand edit gives these; a missing picture set would follow.
        {"gfx_scheme=7", &gfx_scheme, 0},
        {"gfx_scheme=-1", &gfx_scheme, 0},
    };
    // For example mpReverbDelay=10 must end as 40 while a fresh save writes mpReverbDelay=0, so a
    // rejected value is replaced by its own fallback, not by the reset value.
    for (const Case& c : cases) {
        // 12345 is then planted as a sentinel, so a line that was silently skipped shows up as
        // 12345 rather than a plausible default.
        settings_reset();
        *c.variable = 12345;
        load(std::string(c.text) + TAIL);
        EXPECT_EQ(*c.variable, c.expected) << c.text;
    }
}

TEST_F(SettingsFile, LastOccurrenceWinsAndLinesMayComeInAnyOrder)
{
    // The key is found in the middle of a junk line, and the later mus_volume=40 overrides the
    // earlier 10 regardless of line order.
    load("junk mus_volume=10 more junk\nsfx_volume=20\nmus_volume=40" + TAIL);
    EXPECT_EQ(mus_volume, 40);
    EXPECT_EQ(sfx_volume, 20);
}

TEST_F(SettingsFile, FlagKeysSetOrClearTheirBitOnly)
{
    load("mpFlagsOVERSAMPLING=0\nmpFlagsREVERB=1\nmpFlagsSURROUND=5" + TAIL);
    // Trace from the reset value 3: OVERSAMPLING=0 clears bit 1 leaving 2, REVERB=1 adds 4 giving
    // 6, and SURROUND=5 is not exactly 1 so bit 8 stays clear.
    EXPECT_EQ(mpFlags, 2 | 4);   // noise reduction untouched, surround needs exactly 1
    settings_reset();
    // A file with no flag keys leaves the reset value 3 untouched.
    load("mus_volume=50" + TAIL);
    EXPECT_EQ(mpFlags, 3);
}

TEST_F(SettingsFile, BindingsReadAsLetterOrNumber)
{
    // 'w' is read as its character code and 115 as a number; 5000 is past the keyboard table and
    // -3 is a negative joystick button, so both are skipped.
    load("k_up=w\nk_down=115\nj_left=11\nk_right=5000\nj_right=-3" + TAIL);
    EXPECT_EQ(key_binding[BIND_UP], 'w');
    EXPECT_EQ(key_binding[BIND_DOWN], 115);
    EXPECT_EQ(joy_binding[BIND_LEFT], 11);
    // Beyond the keyboard table: ignored, like a negative joystick button.
    EXPECT_EQ(key_binding[BIND_RIGHT], key_binding_default[BIND_RIGHT]);
    EXPECT_EQ(joy_binding[BIND_RIGHT], joy_binding_default[BIND_RIGHT]);
    // Lines that are not there leave their defaults.
    EXPECT_EQ(key_binding[BIND_PAUSE], 27);
    EXPECT_EQ(joy_binding[BIND_START], 7);

    // 119 is the code of 'w' and 115 of 's', so the save writes both as letters rather than
    // numbers.
    key_binding[BIND_UP] = 119;
    settings_save();
    EXPECT_NE(read().find("k_up=w\n"), std::string::npos);
    EXPECT_NE(read().find("k_down=s\n"), std::string::npos);
}

TEST_F(SettingsFile, KeysAtTheVeryEndOfTheFileAreNotRead)
{
    // A binding value on the last byte, and a short key inside the last ten
    // bytes, are out of reach; one byte more and they count.
    load("mus_volume=50\nk_up=w");
    // The file ends on the 'w' itself, so k_up keeps 273, the default the saved-defaults test
    // shows.
    EXPECT_EQ(key_binding[BIND_UP], 273);
    settings_reset();
    load("mus_volume=50\nk_up=w\n");
    EXPECT_EQ(key_binding[BIND_UP], 'w');

    settings_reset();
    load("mus_volume=50\nlast_pw=AB");
    // last_pw sits inside the final ten bytes, so the reset value AAAA stays.
    EXPECT_STREQ(last_pw, "AAAA");
}

TEST_F(SettingsFile, LastPasswordCopiesFourBytesButNothingPastTheFile)
{
    load("last_pw=AB\nXYZ" + TAIL);
    // Exactly four bytes are copied even across a newline, and byte four holds the terminator.
    EXPECT_EQ(std::string(last_pw, 4), "AB\nX");
    EXPECT_EQ(last_pw[4], 0);

    // Key eleven bytes from the end: only three bytes of value exist.
    settings_reset();
    load("mus_volume=50\nlast_pw=BCD");
    // Only BCD follows the key, so the fourth byte keeps the reset A.
    EXPECT_STREQ(last_pw, "BCDA");
}

TEST_F(SettingsFile, DisplayModeNumber)
{
    struct Case {
        const char* text;   // null: no file
        int filter, full;
    } const cases[] = {
        {"gfxmode=13", 3, 0},
        {"gfxmode=12", 3, 2},
        {"gfxmode=0", 0, 1},
        {"gfxmode=4", 1, 2},
        {"gfxmode=5", 1, 0},
        {"gfxmode=1", 0, 0},
        {"mus_volume=20", 1, 2},
        {"", 1, 2},
        {nullptr, 1, 2},
        // Filters that do not exist: as if the line were missing.
        {"gfxmode=40", 1, 2},
        {"gfxmode=-4", 1, 2},
    };
    for (const Case& c : cases) {
        // Every case starts with no file; the empty-text case then writes a zero-byte file without
        // TAIL, unlike the null case, which writes nothing at all.
        fs::remove(path());
        if (c.text)
            write(*c.text ? std::string(c.text) + TAIL : std::string());
        // 77 is a sentinel; the missing, empty and keyless cases must all end as filter 1 and mode
        // 2, the same pair gfxmode=4 gives.
        filter_index = 77;
        full_screen = 77;
        settings_load_display();
        EXPECT_EQ(filter_index, c.filter) << (c.text ? c.text : "(no file)");
        EXPECT_EQ(full_screen, c.full) << (c.text ? c.text : "(no file)");
    }
}

TEST_F(SettingsFile, NoFileOrEmptyFileChangesNothing)
{
    // No reset between the two loads: neither a missing file nor an empty one may overwrite the
    // 33.
    mus_volume = 33;
    settings_load();
    write("");
    settings_load();
    EXPECT_EQ(mus_volume, 33);
}

TEST_F(SettingsFile, DefaultsAreSavedAsThe31Lines)
{
    // This pair is what the saved text below records as gfxmode=4, the same pair a missing file
    // leaves in DisplayModeNumber.
    filter_index = 1;
    full_screen = 2;
    settings_save();
    EXPECT_EQ(read(),
              "mus_volume=100\nsfx_volume=80\ngfx_scheme=0\nlast_pw=AAAA\n"
              "j_pause=3\nj_start=7\nj_select=6\nj_up=1\nj_down=4\nj_left=8\nj_right=2\n"
              "k_pause=27\nk_start=13\nk_select=32\nk_up=273\nk_down=274\nk_left=276\nk_right=275\n"
              "mpFlagsOVERSAMPLING=1\nmpResamplingMode=1\nmpFlagsNOISE_REDUCTION=1\nmpFlagsREVERB=0\n"
              "mpReverbDepth=0\nmpReverbDelay=0\nmpFlagsMEGABASS=0\nmpBassAmount=0\nmpBassRange=0\n"
              "mpFlagsSURROUND=0\nmpSurroundDepth=0\nmpSurroundDelay=0\ngfxmode=4\n");
}

TEST_F(SettingsFile, SaveThenLoadRestoresEverything)
{
    mus_volume = 40;
    sfx_volume = 0;
    gfx_scheme = 2;
    // Five bytes copy the terminator too, so last_pw is a proper four-letter string.
    memcpy(last_pw, "SOVA", 5);
    for (int i = 0; i < BIND_COUNT; i++) {
        key_binding[i] = 'a' + i;
        joy_binding[i] = 10 + i;
    }
    // SDLK_F1 is not a letter, so this binding must survive the round trip in numeric form.
    key_binding[BIND_PAUSE] = SDLK_F1;
    filter_index = 3;
    full_screen = 0;
    mpFlags = 4 | 16;
    mpResamplingMode = 2;
    mpReverbDepth = 60;
    mpReverbDelay = 100;
    mpBassAmount = 70;
    mpBassRange = 30;
    mpSurroundDepth = 20;
    mpSurroundDelay = 25;
    settings_save();
    std::string first = read();

    settings_reset();
    settings_load_display();
    settings_load();
    EXPECT_EQ(mus_volume, 40);
    EXPECT_EQ(sfx_volume, 0);
    EXPECT_EQ(gfx_scheme, 2);
    EXPECT_STREQ(last_pw, "SOVA");
    for (int i = 0; i < BIND_COUNT; i++) {
        EXPECT_EQ(key_binding[i], i == BIND_PAUSE ? SDLK_F1 : 'a' + i) << i;
        EXPECT_EQ(joy_binding[i], 10 + i) << i;
    }
    EXPECT_EQ(filter_index, 3);
    EXPECT_EQ(full_screen, 0);
    EXPECT_EQ(mpFlags, 4 | 16);
    EXPECT_EQ(mpResamplingMode, 2);
    EXPECT_EQ(mpReverbDepth, 60);
    EXPECT_EQ(mpReverbDelay, 100);
    EXPECT_EQ(mpBassAmount, 70);
    EXPECT_EQ(mpBassRange, 30);
    EXPECT_EQ(mpSurroundDepth, 20);
    EXPECT_EQ(mpSurroundDelay, 25);

    // A second save after loading must match the first byte for byte, so loading loses nothing the
    // save wrote.
    settings_save();
    EXPECT_EQ(read(), first);
}

// The child is killed by the kernel (file size limit) in the middle of
// writing: the previous file must still be there, whole.
TEST_F(SettingsFile, SaveKilledHalfwayKeepsTheOldFile)
{
    mus_volume = 10;
    settings_save();
    std::string before = read();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No core dump for the deliberate kill.
        struct rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        // 64 bytes is far below the length of the saved text, so the write crosses the limit
        // partway.
        struct rlimit small = {64, 64};
        setrlimit(RLIMIT_FSIZE, &small);
        // The default action makes crossing the limit kill the child instead of returning an
        // error, whatever disposition it inherited.
        signal(SIGXFSZ, SIG_DFL);
        mus_volume = 90;
        settings_save();
        // Reached only if the save never hit the limit; the parent then sees a normal exit and
        // WIFSIGNALED fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(read(), before);

    // And the next save goes through as usual.
    mus_volume = 70;
    settings_save();
    settings_reset();
    settings_load();
    EXPECT_EQ(mus_volume, 70);
}

TEST_F(SettingsFile, FailedWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    settings_save();
    std::string before = read();
    // A write the disk refuses (size limit, signal ignored): the call fails.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ turns the oversized write into a failing call instead of a kill.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = {64, 64};
        setrlimit(RLIMIT_FSIZE, &small);
        std::string big(4096, 'x');
        bool ok = write_file_atomically(settings_path("vorp", "cfg"), big.data(), big.size());
        // Exit status 0 means write_file_atomically reported failure, as expected; 1 means it
        // claimed success.
        _exit(ok ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read(), before);
    int files = 0;
    // Exactly one entry, vorp.cfg, means the failed write left no temporary file in the directory.
    for (const auto& entry : fs::directory_iterator(dir)) {
        (void)entry;
        files++;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsFile, ReadWholeFileTerminatesItsBuffer)
{
    write("abc");
    int size = 0;
    // The buffer comes back with a zero byte after the three data bytes and is released with free.
    unsigned char* buf = read_whole_file(path().c_str(), 1024, "a test file", &size);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(buf[3], 0);
    free(buf);
    write("");
    // An empty file and a missing one both give nullptr.
    EXPECT_EQ(read_whole_file(path().c_str(), 1024, "a test file", &size), nullptr);
    EXPECT_EQ(read_whole_file((dir + "/none").c_str(), 1024, "a test file", &size), nullptr);
}

} // namespace
