/*
 * Draws the field on each call. A 32x32 background pattern in work_surface is sampled through
 * 16x16 windows offset by bg_x and bg_y, which scroll with the hero's facing. Tiles come from
 * pic_tiles by kind and variant, with doubles and teleport ends cycling on tile_anim. The crumble
 * and crack slots that the rules fill are drawn and aged here, one step per draw.
 */
#include "game/field_draw.h"

#include "core/game_state.h"
#include "game/field.h"
#include "game/level.h"
#include "video/pictures.h"

#include <cstdlib>

int32_t tile_anim = 0;
int32_t bg_x = 0;
int32_t bg_y = 0;

namespace {

constexpr int TILE = 16;

// The C remainder of a negative step would leave the window outside the
// pattern; the scroll must wrap to 15.
int32_t wrap16(int32_t v)
{
    // For v = -1: -1 % 16 is -1, plus 16 is 15, and 15 % 16 stays 15.
    return ((v % 16) + 16) % 16;
}

int cell_x(int col) { return cell_screen_x(col); }
int cell_y(int row) { return cell_screen_y(row); }

bool is_teleport_end(int col, int row)
{
    return (col == summary.teleport_a_col && row == summary.teleport_a_row) ||
           (col == summary.teleport_b_col && row == summary.teleport_b_row);
}

// The offsets stay in 0..15, so the 16-pixel window never leaves the 32x32 pattern.
void draw_background_window(SDL_Surface* dst, int x, int y)
{
    blit_region(dst, x, y, TILE, TILE, work_surface, bg_x, bg_y, TILE, TILE);
}

void draw_cell(SDL_Surface* dst, int col, int row)
{
    const Cell& c = field.cells[col][row];
    int x = cell_x(col), y = cell_y(row);
    if (c.state == EMPTY) {
        draw_background_window(dst, x, y);
        return;
    }
    // Kind and variant count from 1, hence the minus one for column and row.
    int sx = (c.kind - 1) * TILE;
    int sy = (c.variant - 1) * TILE;
    // A double's shimmer frame is (row + col - 2 + tile_anim / 4) mod 4, drawn from columns 5..8,
    // so neighbouring doubles are out of step. Cell (1, 1) at tile_anim 8 uses column 7.
    if (c.state == DOUBLE)
        sx = (((row + col - 2 + tile_anim / 4) % 4) + 5) * TILE;
    else if (is_teleport_end(col, row))
        sx = (tile_anim / 4 + 5) * TILE;
    blit_region(dst, x, y, TILE, TILE, pic_tiles, sx, sy, TILE, TILE);
}

void draw_crumbles(SDL_Surface* dst)
{
    for (CrumbleSlot& slot : field_anims.crumble) {
        if (slot.counter == 0)
            continue;
        // Counters 1..16 give frames 0..3 of row 48, each shown four times, after which the slot
        // is freed.
        int frame = (slot.counter - 1) / 4;
        blit_region(dst, slot.x_cell * TILE, slot.y_cell * TILE + 48, TILE, TILE, pic_tiles, frame * TILE, 48,
                    TILE, TILE);
        slot.counter = slot.counter >= 16 ? 0 : slot.counter + 1;
    }
}

} // namespace

// Two thirds of (level - 1), rounded down, but with every exact multiple of
// three taken one lower: 0, 0, 1, 1, 2, 3, 3, 4, 5, 5, ... (31 for level 48).
// In integers, because a double product lands on the exact whole number on
// some machines and just below it on others.
int background_column(int level)
{
    if (level <= 1)
        return 0;
    // Level 48: (2 * 47 - 1) / 3 = 93 / 3 = 31; level 4: 5 / 3 = 1.
    return (2 * (level - 1) - 1) / 3;
}

void pick_background()
{
    int column = background_column(game.level);
    int row = rand() % 4;
    // The same texture tile placed four times makes a 32x32 pattern that repeats seamlessly under
    // any window offset.
    for (int qy = 0; qy < 2; qy++)
        for (int qx = 0; qx < 2; qx++)
            blit_region(work_surface, qx * TILE, qy * TILE, TILE, TILE, pic_texture, column * TILE, row * TILE, TILE,
                        TILE);
}

void scroll_background(int facing)
{
    switch (facing) {
    case 0: bg_y = wrap16(bg_y + 1); break;
    case 1: bg_y = wrap16(bg_y - 1); break;
    case 2: bg_x = wrap16(bg_x - 1); break;
    case 3: bg_x = wrap16(bg_x + 1); break;
    default: break;
    }
}

void draw_field(SDL_Surface* dst)
{
    scroll_background(hero.facing);
    // Twelve windows, x = 128 to 304, on the row at y = 32.
    for (int x = 128; x <= 304; x += TILE)
        draw_background_window(dst, x, 32);
    for (int row = 1; row <= LEVEL_ROWS; row++)
        for (int col = 1; col <= LEVEL_COLS; col++)
            draw_cell(dst, col, row);
    draw_crumbles(dst);
}

void draw_cracks(SDL_Surface* dst)
{
    for (int32_t& slot : field_anims.crack) {
        if (slot == -1)
            continue;
        // Unpacks col << 16 | row << 8 | frame. Frames 0..7 come from row 32, and the slot is
        // freed after frame 7.
        int col = (slot >> 16) & 0xff;
        int row = (slot >> 8) & 0xff;
        int frame = slot & 0xff;
        blit_region(dst, cell_x(col), cell_y(row), TILE, TILE, pic_tiles, frame * TILE, 32, TILE, TILE);
        slot = frame >= 7 ? -1 : slot + 1;
    }
}
