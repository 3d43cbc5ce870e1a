// Level text: whatever parses writes back to text that parses to the same
// level bytes.
#include "fuzz_check.h"
#include "game/level.h"
#include "game/level_text.h"

#include <cstring>
#include <string>

namespace {

// Assembles four bytes least significant first, whatever the host's byte order: 01 02 00 00 gives
// 0x0201, which is 513.
uint32_t le32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text((const char*)data, size);
    LevelText level;
    std::string error;
    if (!level_from_text(text, level, error))
        return 0;
    FUZZ_REQUIRE(level.vrl.size() == (size_t)LEVEL_FILE_SIZE, "level bytes of the wrong size");
    // Writes the name as a "# " line only when there is one, so the second parse can be checked
    // for the same name.
    std::string written = level.name.empty() ? "" : "# " + level.name + "\n";
    for (int row = 0; row < LEVEL_ROWS; row++) {
        std::string line;
        for (int col = 0; col < LEVEL_COLS; col++) {
            // Cells lie row by row, one record each. Its first four 32-bit words, at offsets 0, 4,
            // 8 and 12, choose the cell's character.
            const uint8_t* rec = level.vrl.data() + (row * LEVEL_COLS + col) * LEVEL_RECORD_SIZE;
            char c = level_cell_char(le32(rec), le32(rec + 4), le32(rec + 8), le32(rec + 12));
            FUZZ_REQUIRE(c != '?', "a parsed cell has no character");
            line += c;
        }
        written += line + "\n";
    }
    LevelText again;
    FUZZ_REQUIRE(level_from_text(written, again, error), "written text does not parse");
    FUZZ_REQUIRE(again.vrl == level.vrl, "text round trip changed the level");
    FUZZ_REQUIRE(again.name == level.name, "text round trip changed the name");
    return 0;
}
