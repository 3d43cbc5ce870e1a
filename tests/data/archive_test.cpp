/*
 * Exercises the packed archive format. archive_write builds a file of named entries, archive_open
 * and archive_read or archive_read_file look entries up by exact name, and damaged files must read
 * as missing entries. Each test gets a scratch directory that the archive code is pointed at, and
 * every open archive is closed first so no handle from an earlier test is reused. Tests edit the
 * written file with poke32 to plant bad header or index fields, and read() reopens the archive so
 * those edits are seen. The offsets used place the magic at 0, the count at 4 and the index length
 * at 8. Index records start at 12, each with a 40-byte name followed by the unpacked size, stored
 * size and offset.
 */
#include "data/archive.h"
#include "data/archive_writer.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The string's bytes, with no terminating NUL.
std::vector<uint8_t> bytes_of(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Each test gets its own data directory holding one "maps" archive.
class ArchiveTest : public ::testing::Test {
protected:
    // Declared before dir because members are initialised in declaration order, and dir copies the
    // path of the directory this creates.
    ScratchDir scratch{"archive"};
    std::string dir = scratch.path;

    void SetUp() override
    {
        // An empty path means the scratch directory could not be made.
        ASSERT_FALSE(dir.empty());
        archive_set_directory(dir.c_str());
        archive_close_all();
    }

    void TearDown() override
    {
        archive_close_all();
        // Points the archive code back at the directory the game itself uses.
        archive_set_directory("./data");
    }

    std::string path() const { return dir + "/maps.zda"; }

    void write(const std::vector<ArchiveEntry>& entries)
    {
        std::string error;
        ASSERT_TRUE(archive_write(path(), entries, error)) << error;
    }

    std::vector<uint8_t> file_bytes() const
    {
        std::ifstream in(path(), std::ios::binary);
        // The braces give the end-of-stream iterator, so the whole file is read.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    void rewrite(const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(path(), std::ios::binary | std::ios::trunc);
        out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    }

    // Writes v little-endian, so 0x01020304 becomes the bytes 04 03 02 01 at b[at] to b[at+3].
    static void poke32(std::vector<uint8_t>& b, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            b[at + i] = (uint8_t)(v >> (8 * i));
    }

    // Reads `name` from the reopened archive; nullopt-like via `found`.
    std::vector<uint8_t> read(const char* name, bool& found, int& size)
    {
        // Closing and reopening makes the archive parse the rewritten file again.
        archive_close_all();
        archive_open(ARCHIVE_MAPS);
        // A sentinel value, so tests can check that a missed lookup leaves size untouched.
        size = -12345;
        uint8_t* data = archive_read(ARCHIVE_MAPS, name, &size);
        found = data != nullptr;
        std::vector<uint8_t> out;
        if (data)
            out.assign(data, data + size);
        // free(nullptr) does nothing, so a missed lookup needs no branch here.
        free(data);
        return out;
    }
};

TEST_F(ArchiveTest, RoundTripKeepsEveryByte)
{
    // A 70000-byte pattern with no short repeat, checked alongside a five-byte text and a one-byte
    // zero entry.
    std::vector<uint8_t> binary(70000);
    for (size_t i = 0; i < binary.size(); i++)
        binary[i] = (uint8_t)(i * 7 + (i >> 9));
    write({{"a.bmp", bytes_of("hello")}, {"big.bin", binary}, {"one", {0}}});

    bool found;
    int size;
    EXPECT_EQ(read("a.bmp", found, size), bytes_of("hello"));
    EXPECT_TRUE(found);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(read("big.bin", found, size), binary);
    EXPECT_EQ(read("one", found, size), std::vector<uint8_t>{0});
}

TEST_F(ArchiveTest, LookupIsExactAndFirstMatchWins)
{
    // The writer accepts two entries with the same name, and lookup returns the first. Lookup is
    // case-sensitive and needs the full name including its extension.
    write({{"Level.vrl", bytes_of("first")}, {"Level.vrl", bytes_of("second")}});
    bool found;
    int size;
    EXPECT_EQ(read("Level.vrl", found, size), bytes_of("first"));
    read("level.vrl", found, size);
    EXPECT_FALSE(found);
    EXPECT_EQ(size, -12345) << "a missing entry leaves size_out alone";
    read("Level", found, size);
    EXPECT_FALSE(found);
}

TEST_F(ArchiveTest, ExtensionIsJoinedWithADot)
{
    write({{"intro.mod", bytes_of("mod")}});
    archive_open(ARCHIVE_MAPS);
    int size = 0;
    // The name and the extension are joined with a dot. An empty extension uses the name as given,
    // and a null size pointer is accepted.
    uint8_t* data = archive_read_file(ARCHIVE_MAPS, "intro", "mod", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 3);
    free(data);
    data = archive_read_file(ARCHIVE_MAPS, "intro.mod", "", nullptr);
    EXPECT_NE(data, nullptr);
    free(data);
}

TEST_F(ArchiveTest, OpeningTwiceChangesNothing)
{
    write({{"x", bytes_of("x")}});
    // A second open returns 1, the same value as a missing file, so 0 is returned only by a fresh
    // successful open.
    EXPECT_EQ(archive_open(ARCHIVE_MAPS), 0);
    EXPECT_EQ(archive_open(ARCHIVE_MAPS), 1);
    EXPECT_EQ(archive_open(ARCHIVE_GFX), 1) << "no gfx.zda in this directory";
}

// Each case writes a fresh archive, patches record 0's unpacked size and reopens it. Only a value
// at least as large as the real 5 bytes is accepted, and the read then reports the real length.
// Any other value is refused but still copied to size, so 0xFFFFFFFF read as an int becomes -1.
TEST_F(ArchiveTest, UnpackedSizeInTheIndex)
{
    // Record 0 starts at 12; its unpacked size at +40.
    struct Case {
        const char* what;
        uint32_t unpacked;
        bool found;
        int size;
    } cases[] = {
        {"larger than the content: real length", 100, true, 5},
        {"smaller than the content: refused", 3, false, 3},
        {"zero: refused, size reported", 0, false, 0},
        {"absurd: refused", 0x7FFFFFFF, false, 0x7FFFFFFF},
        {"negative: refused", 0xFFFFFFFF, false, -1},
    };
    for (const Case& c : cases) {
        write({{"e", bytes_of("hello")}});
        std::vector<uint8_t> b = file_bytes();
        poke32(b, 12 + 40, c.unpacked);
        rewrite(b);
        bool found;
        int size;
        std::vector<uint8_t> got = read("e", found, size);
        EXPECT_EQ(found, c.found) << c.what;
        EXPECT_EQ(size, c.size) << c.what;
        if (found) {
            EXPECT_EQ(got, bytes_of("hello")) << c.what;
        }
    }
}

// Each case damages one field of a freshly written archive, and every case must report the entry
// as missing. The count 0xFFFFFFFE is -2 when read as signed. The offset cases aim before the
// data, past the end, and far beyond 32-bit range. The corrupt-stream case flips a byte three from
// the end of the file.
TEST_F(ArchiveTest, MalformedIndexesReadAsMissingEntries)
{
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
    } cases[] = {
        {"wrong magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"negative count", [](std::vector<uint8_t>& b) { poke32(b, 4, 0xFFFFFFFE); }},
        {"index longer than the file", [](std::vector<uint8_t>& b) { poke32(b, 8, 0x7FFFFFF0); }},
        {"index shorter than a header", [](std::vector<uint8_t>& b) { poke32(b, 8, 4); }},
        {"name without its NUL", [](std::vector<uint8_t>& b) { memset(&b[12], 'e', 40); }},
        {"stored size past the end", [](std::vector<uint8_t>& b) { poke32(b, 12 + 44, 0x10000000); }},
        {"offset past the end", [](std::vector<uint8_t>& b) { poke32(b, 12 + 48, 0x10000000); }},
        {"offset before the data area", [](std::vector<uint8_t>& b) { poke32(b, 12 + 48, 0xFFFFFF00); }},
        {"offset beyond the 32-bit range", [](std::vector<uint8_t>& b) { poke32(b, 12 + 48, 0x7FFFFFF0); }},
        {"corrupt stream", [](std::vector<uint8_t>& b) { b[b.size() - 3] ^= 0xFF; }},
        {"truncated file", [](std::vector<uint8_t>& b) { b.erase(b.end() - 4, b.end()); }},
    };
    for (const Case& c : cases) {
        write({{"e", bytes_of("hello hello hello")}});
        std::vector<uint8_t> b = file_bytes();
        c.damage(b);
        rewrite(b);
        bool found;
        int size;
        read("e", found, size);
        EXPECT_FALSE(found) << c.what;
    }
}

TEST_F(ArchiveTest, OnlyRecordsInsideBothCountAndIndexAreSeen)
{
    // Lowering the count to 1 hides record b even though it is still in the index. A count of
    // 1000000 is limited to the records that fit in the index, so b is found again.
    write({{"a", bytes_of("1")}, {"b", bytes_of("2")}});
    std::vector<uint8_t> b = file_bytes();
    poke32(b, 4, 1);
    rewrite(b);
    bool found;
    int size;
    read("a", found, size);
    EXPECT_TRUE(found);
    read("b", found, size);
    EXPECT_FALSE(found) << "beyond the count";

    // A count far beyond the index: the records that fit are still read,
    // nothing past the index is touched.
    poke32(b, 4, 1000000);
    rewrite(b);
    read("b", found, size);
    EXPECT_TRUE(found);
}

TEST_F(ArchiveTest, MissingArchiveReadsNothing)
{
    // With no maps.zda in the directory, the open fails and every read returns null.
    EXPECT_EQ(archive_open(ARCHIVE_MAPS), 1);
    int size = 0;
    EXPECT_EQ(archive_read(ARCHIVE_MAPS, "anything", &size), nullptr);
}

TEST(ArchiveNames, AssetPathsAreCutAfterTheFirstSeparator)
{
    // When a path contains a '/', everything up to the first '/' is dropped. Only paths without a
    // '/' are cut at the first backslash. A path with no separator is returned unchanged.
    EXPECT_STREQ(asset_entry_name("gfx/vorp-tiles-1.bmp"), "vorp-tiles-1.bmp");
    EXPECT_STREQ(asset_entry_name("sfx\\alarm.wav"), "alarm.wav");
    EXPECT_STREQ(asset_entry_name("a/b/c.wav"), "b/c.wav");
    EXPECT_STREQ(asset_entry_name("a\\b/c.wav"), "c.wav") << "a '/' wins over an earlier '\\'";
    EXPECT_STREQ(asset_entry_name("plain.bmp"), "plain.bmp");
}

TEST(ArchiveWriter, RefusesNamesThatDoNotFit)
{
    std::string error;
    // The 40-byte name field holds 39 characters plus a NUL, so a 40-character name is refused and
    // the error mentions 39.
    EXPECT_FALSE(archive_write("/tmp/vorp-never.zda", {{std::string(40, 'n'), {1}}}, error));
    EXPECT_NE(error.find("39"), std::string::npos);
}

TEST(ArchiveWriter, ChainingIsUndoneByTheRunningXor)
{
    std::vector<uint8_t> plain = {0, 1, 2, 0xFF, 0x5B, 7};
    std::vector<uint8_t> chained = plain;
    // After chaining, XOR-accumulating the bytes from ARCHIVE_XOR_SEED yields each plain byte in
    // turn. So chained[i] is plain[i] ^ plain[i-1], with the seed standing in before the first
    // byte.
    archive_chain(chained);
    uint8_t acc = ARCHIVE_XOR_SEED;
    for (size_t i = 0; i < chained.size(); i++) {
        acc ^= chained[i];
        EXPECT_EQ(acc, plain[i]);
    }
}

} // namespace
