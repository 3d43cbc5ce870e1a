/*
 * Turns level-file bytes into the thread's play-field and summary. build_play_field decodes each
 * 16-byte record into a cell inside the one-cell border, and load_level_bytes then scans that
 * field for the start, the first two teleport ends, the tiles still to clear and the clock.
 * load_level chooses where the bytes come from: the active custom pack, or else the maps archive.
 * field_cell lets callers index past the border without a bounds check.
 */
#include "game/level.h"

#include "data/archive.h"
#include "core/game_state.h"
#include "game/level_pack.h"
#include "game/level_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

constinit thread_local PlayField field{};
constinit thread_local LevelSummary summary{};

namespace {

// Scratch cell handed out for coordinates off the grid; one per thread, like the field.
constinit thread_local Cell outside_cell{};

// Every start cell takes this glyph's kind and variant, whatever its record held.
constexpr const TileGlyph& START_TILE = *tile_glyph('S');

// Little-endian uint32 at `offset`; bytes at or past `size` read as zero, so with size 3838 and
// offset 3836 only b[0] and b[1] come from the data.
uint32_t record_value(const uint8_t* data, int size, int offset)
{
    uint8_t b[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; i++)
        if (offset + i < size)
            b[i] = data[offset + i];
    return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

} // namespace

Cell& field_cell(int col, int row)
{
    if (col < 0 || col >= FIELD_COLS || row < 0 || row >= FIELD_ROWS) {
        // Zeroed on every call, so a write through an earlier off-grid reference never shows up in
        // a later read.
        outside_cell = Cell{};
        return outside_cell;
    }
    return field.cells[col][row];
}

std::string level_entry_name(int level, int classic_mode)
{
    char name[32];
    // Level 7 in classic mode gives "lev007.vrl"; level 33 in classic mode falls through to
    // "vorp-033.vrl".
    if (classic_mode && level <= 32)
        snprintf(name, sizeof name, "lev%03d.vrl", level);
    else
        snprintf(name, sizeof name, "vorp-%03d.vrl", level);
    return name;
}

void clear_field()
{
    memset(&field, 0, sizeof field);
}

void build_play_field(const uint8_t* data, int size, PlayField& out)
{
    // Zeroing all of `out` first leaves the border rows and columns, which the loops never touch,
    // as zero cells.
    memset(&out, 0, sizeof out);
    for (int row = 1; row <= LEVEL_ROWS; row++) {
        for (int col = 1; col <= LEVEL_COLS; col++) {
            // Records run row by row from the top-left corner: column 3 of row 2 starts at
            // ((2-1)*20 + (3-1)) * 16 = 352.
            int at = ((row - 1) * LEVEL_COLS + (col - 1)) * LEVEL_RECORD_SIZE;
            uint32_t s = record_value(data, size, at);
            uint32_t k = record_value(data, size, at + 4);
            uint32_t v = record_value(data, size, at + 8);
            uint32_t t = record_value(data, size, at + 12);
            Cell& c = out.cells[col][row];
            // A teleport tile is an end by its kind alone.
            if (t != 0 || tile_state(k, v) == TELEPORT)
                c.teleport = 1;
            // So is a start by kind 1, variant 3, which no tile shows: it
            // stands on the start's solid ground.
            if (s != 0 || (k == 1 && v == 3)) {
                c.start = 1;
                c.kind = (int32_t)START_TILE.kind;
                c.variant = (int32_t)START_TILE.variant;
            } else {
                c.kind = (int32_t)k;
                c.variant = (int32_t)v;
            }
            // The state comes from the kind and variant just stored, so a start cell has the start
            // glyph's state.
            c.state = tile_state((uint32_t)c.kind, (uint32_t)c.variant);
        }
    }
}

void load_level_bytes(const uint8_t* data, int size)
{
    build_play_field(data, size, field);

    // With fewer than two teleport ends, the unset coordinates stay 0.
    summary = LevelSummary{};
    int teleports = 0;
    int count = 0;
    for (int row = 1; row <= LEVEL_ROWS; row++) {
        for (int col = 1; col <= LEVEL_COLS; col++) {
            Cell& c = field.cells[col][row];
            if (c.teleport == 1) {
                if (teleports == 0) {
                    summary.teleport_a_col = col;
                    summary.teleport_a_row = row;
                } else if (teleports == 1) {
                    summary.teleport_b_col = col;
                    summary.teleport_b_row = row;
                }
                teleports++;
            }
            // When there are several starts, the last one in row-major order is kept.
            if (c.start == 1) {
                summary.start_col = col;
                summary.start_row = row;
            }
            if (c.state == SINGLE || c.state == DOUBLE)
                count++;
        }
    }
    summary.tiles_left = count;
    // The count is clamped to 20..99 seconds before the bonus is added: 12 tiles give 20, 150 give
    // 99.
    int time = count < 20 ? 20 : count > 99 ? 99 : count;
    summary.time_left = time + game.bonus_time;
}

void load_level(int level, int classic_mode)
{
    // The field is cleared before the source is known, so a missing level leaves it empty while
    // `summary` keeps its old values.
    clear_field();
    if (level_pack_active()) {
        // A custom pack replaces both built-in sets; a level outside it
        // loads as missing, like a missing archive entry.
        const std::vector<uint8_t>* bytes = level_pack_level(level);
        if (bytes)
            load_level_bytes(bytes->data(), (int)bytes->size());
        return;
    }
    int size = 0;
    // Bytes past the field are ignored, so they are never inflated either.
    uint8_t* data = archive_read_prefix(ARCHIVE_MAPS, level_entry_name(level, classic_mode).c_str(), LEVEL_FILE_SIZE, &size);
    if (!data)
        return;
    load_level_bytes(data, size);
    // The archive buffer is released only after load_level_bytes has copied everything it needs
    // into `field`.
    free(data);
}
