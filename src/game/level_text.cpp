/*
 * Converts between the text form of a level and its level-file bytes. parse_level reads the text
 * line by line into a zeroed record array, with one little-endian record per cell. It serves both
 * the strict reader and the clipped one, which reads past the play area and notes where. The
 * legend in the header supplies each character's record. level_cell_char and level_to_text use the
 * legend in reverse to write a level back out as text.
 */
#include "game/level_text.h"

#include "game/level.h"

#include <sstream>

namespace {

// Writes v low byte first into out[at..at+3]; out must already hold those four bytes.
void put_le32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out[at + i] = (uint8_t)(v >> (8 * i));
}

} // namespace

namespace {

// One reader for both forms: strict refuses what lies outside the play
// area, clipped drops it and notes its lines.
bool parse_level(const std::string& text, LevelText& out, LevelTextLayout* layout, std::string& error)
{
    out.name.clear();
    // All-zero records are holes, so short rows and missing rows need no writing.
    out.vrl.assign(LEVEL_FILE_SIZE, 0);
    std::istringstream in(text);
    std::string line;
    int row = 0;
    int line_no = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(line_no) + ": " + what;
        if (layout)
            layout->error_line = line_no;
        return false;
    };
    while (std::getline(in, line)) {
        line_no++;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only a "# " line before the first grid row names the level, and only the first such
        // line; a '#' line without the space is a row of solid tiles.
        if (!line.empty() && line[0] == '#' && line.size() > 1 && line[1] == ' ' && row == 0 && out.name.empty()) {
            out.name = line.substr(2);
            // Stray carriage returns before the line end are line-end debris,
            // not part of the name; kept, the name would not survive being
            // written back out.
            while (!out.name.empty() && out.name.back() == '\r')
                out.name.pop_back();
            continue;
        }
        if (!line.empty() && line[0] == ';')
            continue;
        if (row == 0 && line.find_first_not_of(" \t") == std::string::npos)
            continue;   // blank lines before the grid
        // Blank and '.'-only lines are holes; past row 12 both forms drop them quietly, while any
        // other line there fails in the strict form or is noted in the clipped one.
        bool holes_only = line.find_first_not_of(" .") == std::string::npos;
        if (row >= LEVEL_ROWS) {
            if (holes_only)
                continue;
            if (!layout)
                return fail("more than 12 rows");
        }
        if (!layout && line.size() > (size_t)LEVEL_COLS)
            return fail("more than 20 cells");
        // Every character is checked, including those past column 20, so an unknown character
        // fails even in the clipped form.
        for (size_t col = 0; col < line.size(); col++) {
            const TileGlyph* g = tile_glyph(line[col]);
            if (!g)
                return fail("unknown cell '" + std::string(1, line[col]) + "'");
        }
        // Reached only with a layout, because without one both cases have already failed above. A
        // long row is noted only if a tile other than a hole lies past column 20.
        if (line.size() > (size_t)LEVEL_COLS) {
            if (line.find_first_not_of(" .", LEVEL_COLS) != std::string::npos || row >= LEVEL_ROWS)
                layout->lines_outside.push_back(line_no);
        } else if (row >= LEVEL_ROWS) {
            layout->lines_outside.push_back(line_no);
        }
        if (row >= LEVEL_ROWS)
            continue;
        if (layout)
            layout->row_lines[row] = line_no;
        // Columns past 20 are dropped. Example: row 2, column 3 is cell 43, whose record starts at
        // 43 * LEVEL_RECORD_SIZE, with start, kind, variant and teleport at offsets 0, 4, 8 and
        // 12.
        for (size_t col = 0; col < line.size() && col < (size_t)LEVEL_COLS; col++) {
            const TileGlyph* g = tile_glyph(line[col]);
            size_t at = ((size_t)row * LEVEL_COLS + col) * LEVEL_RECORD_SIZE;
            put_le32(out.vrl, at, g->start);
            put_le32(out.vrl, at + 4, g->kind);
            put_le32(out.vrl, at + 8, g->variant);
            put_le32(out.vrl, at + 12, g->teleport);
        }
        row++;
    }
    return true;
}

} // namespace

bool level_from_text(const std::string& text, LevelText& out, std::string& error)
{
    return parse_level(text, out, nullptr, error);
}

bool level_from_text_clipped(const std::string& text, LevelText& out, LevelTextLayout& layout, std::string& error)
{
    layout = LevelTextLayout{};
    return parse_level(text, out, &layout, error);
}

bool level_char_known(char ch)
{
    return tile_glyph(ch) != nullptr;
}

bool level_char_record(char ch, uint32_t record[4])
{
    const TileGlyph* g = tile_glyph(ch);
    if (!g)
        return false;
    record[0] = g->start;
    record[1] = g->kind;
    record[2] = g->variant;
    record[3] = g->teleport;
    return true;
}

char level_cell_char(uint32_t start, uint32_t kind, uint32_t variant, uint32_t teleport)
{
    for (const TileGlyph& g : TILE_LEGEND) {
        // The blank is skipped so that holes are written as '.'.
        if (g.ch == ' ')
            continue;
        // Start and teleport markers match only as set or not set, while kind and variant must
        // match exactly; the first matching entry wins.
        if ((start != 0) == (g.start != 0) && kind == g.kind && variant == g.variant &&
            (teleport != 0) == (g.teleport != 0))
            return g.ch;
    }
    // A start marker on a record with no character of its own is written as 'S', so its kind and
    // variant are lost on a round trip.
    if (start)
        return 'S';
    return '?';
}

std::string level_to_text(const LevelText& level)
{
    std::string text;
    if (!level.name.empty())
        text = "# " + level.name + "\n";
    for (int row = 0; row < LEVEL_ROWS; row++) {
        for (int col = 0; col < LEVEL_COLS; col++) {
            size_t at = ((size_t)row * LEVEL_COLS + col) * LEVEL_RECORD_SIZE;
            auto le = [&](size_t off) {
                // Fields past the end of a short vrl read as 0, so its missing cells are written
                // as '.'.
                if (at + off + 4 > level.vrl.size())
                    return 0u;
                const uint8_t* r = &level.vrl[at + off];
                return (uint32_t)r[0] | (uint32_t)r[1] << 8 | (uint32_t)r[2] << 16 | (uint32_t)r[3] << 24;
            };
            text += level_cell_char(le(0), le(4), le(8), le(12));
        }
        text += '\n';
    }
    return text;
}
