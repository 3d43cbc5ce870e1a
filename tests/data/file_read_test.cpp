// The one bounded whole-file read every reader of a player's or designer's
// file goes through.
#include "data/file_read.h"
#include "data/settings.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test writes into its own scratch directory. file() writes in binary mode, so embedded NULs
// are kept, and it returns the path.
class FileRead : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.empty()); }
    std::string file(const std::string& name, const std::string& text)
    {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    ScratchDir scratch{"file-read"};
    std::string dir = scratch.path;
};

// A bound equal to the file's size (100 + 1 + 4 = 105) is accepted, and the embedded NUL and the
// tail survive. An empty file reads as an empty string.
TEST_F(FileRead, ReadsAFileUpToItsBoundWhole)
{
    std::string bytes, error;
    std::string path = file("level.txt", std::string(100, 'o') + '\0' + "tail");
    ASSERT_TRUE(read_file_bounded(path, 105, "a level file", bytes, error)) << error;
    EXPECT_EQ(bytes, std::string(100, 'o') + '\0' + "tail");
    ASSERT_TRUE(read_file_bounded(file("empty.txt", ""), 10, "a level file", bytes, error));
    EXPECT_TRUE(bytes.empty());
}

// A 65537-byte file against a 64 KiB bound is refused with a message naming the path, the purpose
// and the limit. The output is cleared rather than left as "old". Raising the bound by one byte
// makes the same file readable.
TEST_F(FileRead, RefusesAFileOneByteOverTheBoundNamingFileAndLimit)
{
    std::string bytes = "old", error;
    std::string path = file("big.txt", std::string(64 * 1024 + 1, 'o'));
    EXPECT_FALSE(read_file_bounded(path, 64 * 1024, "a level file", bytes, error));
    EXPECT_EQ(error, path + ": too large for a level file (65537 bytes; the limit is 64 KiB)");
    EXPECT_TRUE(bytes.empty());
    ASSERT_TRUE(read_file_bounded(path, 64 * 1024 + 1, "a level file", bytes, error));
    EXPECT_EQ(bytes.size(), 64u * 1024 + 1);
}

// Each of these is refused without reading. A missing path leaves errno at ENOENT and reports the
// system's message. A FIFO, whose open for reading would wait for a writer, and /dev/zero, which
// never ends, are both "not a regular file". A directory is "a folder". open_regular_file returns
// null with the same text.
TEST_F(FileRead, MissingFifoFolderAndDeviceAreRefusedAtOnce)
{
    std::string bytes, error;
    errno = 0;
    EXPECT_FALSE(read_file_bounded(dir + "/none.txt", 100, "a level file", bytes, error));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(error, dir + "/none.txt: cannot read (No such file or directory)");

    ASSERT_EQ(mkfifo((dir + "/fifo.txt").c_str(), 0600), 0);
    EXPECT_FALSE(read_file_bounded(dir + "/fifo.txt", 100, "a level file", bytes, error));
    EXPECT_EQ(error, dir + "/fifo.txt: cannot read (not a regular file)");
    std::string why;
    EXPECT_EQ(open_regular_file(dir + "/fifo.txt", why), nullptr);
    EXPECT_EQ(why, dir + "/fifo.txt: cannot read (not a regular file)");

    EXPECT_FALSE(read_file_bounded(dir, 100, "a level file", bytes, error));
    EXPECT_EQ(error, dir + ": cannot read (a folder)");
    EXPECT_FALSE(read_file_bounded("/dev/zero", 100, "a level file", bytes, error));
    EXPECT_EQ(error, "/dev/zero: cannot read (not a regular file)");
}

TEST_F(FileRead, LimitsReadAsPlayersRead)
{
    // Exact multiples of 1024 are shown in KiB or MiB. 1000 is not a multiple of 1024, so it stays
    // in bytes.
    EXPECT_EQ(size_text(64 * 1024), "64 KiB");
    EXPECT_EQ(size_text(4 * 1024 * 1024), "4 MiB");
    EXPECT_EQ(size_text(1000), "1000 bytes");
}

// The settings and highscore readers go through the same bound and say so
// on standard error, except for a missing file (a first run).
TEST_F(FileRead, WholeFileReaderTellsAllButAMissingFile)
{
    // Both calls return null, but only the oversized file prints a line. The limit of 100 is not a
    // multiple of 1024, so it reads "100 bytes".
    int size = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_whole_file((dir + "/none").c_str(), 100, "a settings file", &size), nullptr);
    EXPECT_EQ(read_whole_file(file("big.cfg", std::string(101, 'x')).c_str(), 100, "a settings file", &size),
              nullptr);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "vorp: " + dir + "/big.cfg: too large for a settings file (101 bytes; the limit is 100 bytes);"
                    " it is not used\n");
}

} // namespace
