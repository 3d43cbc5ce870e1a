/*
 * Tests level codes: a parsed level is packed into a string over a 64-character alphabet of
 * letters, digits, '-' and '_', and decoded back. The tests cover round trips of every shipped
 * level, size limits, refused names and cells, and error messages that name a character position.
 * They also try every one-character change, pasted links and the short tag. `forged` builds codes
 * by hand in the layout the messages point to: a version byte, a big-endian CRC-32 of the data,
 * raw deflate, then 6-bit packing. This lets the decoder's checks of the level data be reached
 * directly.
 */
#include "game/level.h"
#include "game/level_code.h"
#include "game/level_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& p)
{
    // Binary mode passes the file's bytes to the parser unchanged, line endings included.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

LevelText parsed(const std::string& text)
{
    LevelText level;
    std::string error;
    // EXPECT rather than ASSERT because the helper returns a value. A parse failure is recorded
    // and the test goes on with whatever was filled in.
    EXPECT_TRUE(level_from_text(text, level, error)) << error;
    return level;
}

std::string code_of(const std::string& text)
{
    std::string code, error;
    EXPECT_TRUE(level_to_code(parsed(text), code, error)) << error;
    return code;
}

// Row 1 column 2 is a space, which the text parser accepts.
const char* SMALL = "# Tiny\n"
                    "S o\n"
                    "oOo\n";

TEST(LevelCode, EveryShippedLevelRoundTripsThroughItsCode)
{
    std::vector<fs::path> files;
    for (const auto& de : fs::recursive_directory_iterator(std::string(VORP_SOURCE_DIR) + "/assets/levels"))
        if (de.path().extension() == ".txt")
            files.push_back(de.path());
    // The count is pinned, so adding or removing a shipped level file breaks this test until the
    // number changes.
    ASSERT_EQ(files.size(), 80u);
    size_t longest = 0, total = 0;
    for (const fs::path& p : files) {
        LevelText original = parsed(read_text(p));
        std::string code, error;
        ASSERT_TRUE(level_to_code(original, code, error)) << p << ": " << error;
        LevelText back;
        // The playable decoder is used, so every shipped level must also pass the play checks.
        ASSERT_TRUE(level_from_code_playable(code, back, error)) << p << ": " << error;
        EXPECT_EQ(back.name, original.name) << p;
        EXPECT_EQ(back.vrl, original.vrl) << p;
        // And through the text the tool writes back.
        LevelText again = parsed(level_to_text(back));
        EXPECT_EQ(again.name, original.name) << p;
        EXPECT_EQ(again.vrl, original.vrl) << p;
        EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        longest = std::max(longest, code.size());
        total += code.size();
    }
    // The sizes are only recorded and printed. The next test sets the limits.
    RecordProperty("longest", (int)longest);
    RecordProperty("mean", (int)(total / files.size()));
    printf("shipped level codes: %zu characters on average, %zu at most\n", total / files.size(), longest);
}

TEST(LevelCode, AFullFieldStaysShort)
{
    // Every cell a tile, in a pattern that defeats repetition: the worst
    // a real level gets, with the longest name a code takes.
    const char cells[] = "oO#|-^v<>T";
    std::string text = "# " + std::string(LEVEL_CODE_NAME_MAX, 'n') + "\n";
    unsigned seed = 7;
    for (int row = 0; row < LEVEL_ROWS; row++) {
        for (int col = 0; col < LEVEL_COLS; col++) {
            // Uses the linear congruential step with multiplier 1103515245 and increment 12345.
            // Bits 16 and up, modulo 10, pick one of the ten tile characters, and the seed is
            // fixed so the field is the same on every run.
            seed = seed * 1103515245u + 12345u;
            // The palette holds no 'S', so cell (5,5) is the level's only start.
            text += row == 5 && col == 5 ? 'S' : cells[(seed >> 16) % 10];
        }
        text += '\n';
    }
    std::string code = code_of(text);
    printf("random full field with a %d-byte name: %zu characters\n", LEVEL_CODE_NAME_MAX, code.size());
    EXPECT_LE(code.size(), 250u);
    std::string plain = "# Full\n";
    for (int row = 0; row < LEVEL_ROWS; row++)
        plain += std::string(LEVEL_COLS, row == 0 ? 'S' : 'o') + "\n";
    EXPECT_LE(code_of(plain).size(), 60u);
    LevelText back;
    std::string error;
    // The plain decoder is used, so only the records are compared, not playability.
    ASSERT_TRUE(level_from_code(code, back, error)) << error;
    EXPECT_EQ(back.vrl, parsed(text).vrl);
}

TEST(LevelCode, NamesAndCellsTheLegendCannotCarryAreRefused)
{
    LevelText level = parsed(SMALL);
    std::string code, error;
    // One byte over the limit is enough to be refused, and the message must mention "longer".
    level.name = std::string(LEVEL_CODE_NAME_MAX + 1, 'a');
    EXPECT_FALSE(level_to_code(level, code, error));
    EXPECT_NE(error.find("longer"), std::string::npos) << error;
    level.name = "tab\there";
    EXPECT_FALSE(level_to_code(level, code, error));
    level = parsed(SMALL);
    level.vrl[2 * LEVEL_RECORD_SIZE + 4] = 9;   // kind 9 has no character
    EXPECT_FALSE(level_to_code(level, code, error));
    EXPECT_EQ(error, "row 1, column 3 holds a cell the text legend has no character for");
    // An empty name and an empty field travel too.
    level = parsed("S\n");
    level.name.clear();
    ASSERT_TRUE(level_to_code(level, code, error)) << error;
    LevelText back;
    ASSERT_TRUE(level_from_code(code, back, error)) << error;
    EXPECT_EQ(back.vrl, level.vrl);
    EXPECT_EQ(back.name, "");
}

// A code whose level data is `data` (name, newline, rows), with a sound
// header and checksum: what a foreign encoder might produce.
std::string forged(const std::string& data, int version = LEVEL_CODE_VERSION);

TEST(LevelCode, DamagedCodesSayWhatAndWhere)
{
    const std::string good = code_of(SMALL);
    std::string changed = good;
    // Swapping between 'A' and 'B' guarantees the middle character really changes.
    changed[good.size() / 2] = changed[good.size() / 2] == 'A' ? 'B' : 'A';
    std::string added = good + "AAAA";
    const struct {
        std::string code;
        std::string message;
    } cases[] = {
        {"", "the code is empty"},
        {good.substr(0, 5) + "*" + good.substr(6),
         "character 6: '*' is not part of a level code (letters, digits, '-' and '_' only)"},
        {good.substr(0, 5) + "\xc3\xa9" + good.substr(5),
         "character 6: a byte 195 is not part of a level code (letters, digits, '-' and '_' only)"},
        {good.substr(0, 9), "character 9: one character too many or missing: the code was cut or mistyped"},
        {good.substr(0, 6), "character 6: the code ends before its level data begins: it was cut short"},
        {good.substr(0, 20), "character 20: the code ends before its level data does: it was cut short"},
        {good.substr(0, good.size() - 4),
         "character " + std::to_string(good.size() - 4) + ": the code ends before its level data does: it was cut short"},
        {"C" + good.substr(1), "character 1: a code of format version 9; this game reads version 1 (a newer game made it)"},
        {forged("x\nS", 0), "character 1: a code of format version 0; this game reads version 1"},
        {forged("Big\n" + std::string(400, 'o')), "character 21: more level data than any level holds"},
        {forged("NoGrid"), "invalid level: no grid after the name"},
        {forged("Wide\nS" + std::string(20, 'o')), "invalid level: row 1 has more than 20 cells"},
        {forged("Tall\nS" + std::string(12, '\n') + "o"), "invalid level: the level has more than 12 rows"},
        {forged("Odd\nS\n.q"), "invalid level: row 2, column 2 holds no tile of the legend"},
        {forged("Blank\nS o"), "invalid level: row 1, column 2 holds no tile of the legend"},
        {forged("Bell\x07\nS"), "invalid level: the name holds a control character"},
    };
    for (const auto& c : cases) {
        LevelText out;
        std::string error;
        EXPECT_FALSE(level_from_code(c.code, out, error)) << c.code;
        EXPECT_EQ(error, c.message) << c.code;
    }
    // Changes inside the packed data are caught by the inflater or by the
    // checksum, depending on what they break; either names a character.
    for (const std::string& bad : {changed, added}) {
        LevelText out;
        std::string error;
        EXPECT_FALSE(level_from_code(bad, out, error)) << bad;
        // `rfind` at position 0 only tests for the "character " prefix.
        EXPECT_EQ(error.rfind("character ", 0), 0u) << error;
    }
}

TEST(LevelCode, EveryOneCharacterChangeIsRefusedOrDecodesExactly)
{
    const std::string good = code_of(SMALL);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // Tries every other alphabet character at every position of the code.
    for (size_t i = 0; i < good.size(); i++)
        for (char c : alphabet) {
            if (c == good[i])
                continue;
            std::string bad = good;
            bad[i] = c;
            LevelText out;
            std::string error;
            // Only the padding bits after the packed data's last code, in
            // the last byte, may change unseen: the level stays the same.
            if (level_from_code(bad, out, error)) {
                // A change that is accepted must lie in the last three characters and must decode
                // to SMALL's exact records.
                EXPECT_GE(i, good.size() - 3) << bad;
                EXPECT_EQ(out.vrl, parsed(SMALL).vrl);
            } else {
                EXPECT_FALSE(error.empty());
            }
        }
}

TEST(LevelCode, UnplayableLevelsAreNamedWithTheirCell)
{
    LevelText out;
    std::string error;
    // The same code is refused by the playable decoder but accepted by the plain one, so
    // playability is a separate step.
    EXPECT_FALSE(level_from_code_playable(code_of("# None\noo\n"), out, error));
    EXPECT_EQ(error, "the level cannot be played: no start: the hero would fall at once");
    EXPECT_TRUE(level_from_code(code_of("# None\noo\n"), out, error));
    EXPECT_FALSE(level_from_code_playable(code_of("# Two\nS.S\n"), out, error));
    EXPECT_NE(error.find("(column 3, row 1)"), std::string::npos) << error;
}

TEST(LevelCode, PastedLinksGiveTheirCode)
{
    // The code is taken after "level=", up to '&' or whitespace, and surrounding whitespace is
    // trimmed. A blank paste gives an empty code.
    EXPECT_EQ(level_code_from_paste("https://example.org/vorp/index.html#level=AbC-_1"), "AbC-_1");
    EXPECT_EQ(level_code_from_paste("  level=xyz&x=1\n"), "xyz");
    EXPECT_EQ(level_code_from_paste("\tAbC \n"), "AbC");
    EXPECT_EQ(level_code_from_paste("   "), "");
    LevelText a = parsed(SMALL), b = parsed(SMALL);
    b.name = "Other";
    // The tag is 8 characters and depends on the name as well as the grid.
    EXPECT_EQ(level_code_tag(a).size(), 8u);
    EXPECT_NE(level_code_tag(a), level_code_tag(b));
}

} // namespace

#include <zlib.h>

namespace {

std::string forged(const std::string& data, int version)
{
    std::vector<uint8_t> bytes = {(uint8_t)version};
    // The checksum covers the uncompressed data. It is stored most significant byte first, right
    // after the version byte.
    uLong crc = crc32(0L, (const Bytef*)data.data(), (uInt)data.size());
    for (int i = 0; i < 4; i++)
        bytes.push_back((uint8_t)(crc >> (24 - 8 * i)));
    z_stream z{};
    // Negative window bits give raw deflate with no zlib header or trailer, so the integrity check
    // is left to the CRC above.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(1024);
    z.next_in = (Bytef*)data.data();
    z.avail_in = (uInt)data.size();
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    deflate(&z, Z_FINISH);
    bytes.insert(bytes.end(), out.begin(), out.begin() + (long)(out.size() - z.avail_out));
    deflateEnd(&z);
    const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string code;
    uint32_t bits = 0;
    int count = 0;
    for (uint8_t b : bytes) {
        // Bytes are shifted in from the right and 6 bits are read from the top of those pending.
        // Only the low `count` bits, at most 13, are read, so the overflow of older bits does no
        // harm.
        bits = bits << 8 | b;
        count += 8;
        while (count >= 6) {
            count -= 6;
            code += a[(bits >> count) & 63];
        }
    }
    if (count)
        code += a[(bits << (6 - count)) & 63];
    return code;
}

} // namespace
