/*
 * Holds the field's rules, one copy per thread. try_move starts a one-cell step when the current
 * cell allows that exit and the target does not refuse it. advance_move slides the sprite 3 pixels
 * a frame; on the fifth frame it lands, swaps teleport ends and lets an arrow start a new move by
 * itself. A breakable cell's steps rise on entry and become 2 when left at 1, and update_cells
 * then breaks singles and cracks doubles; idle_tick breaks the tile under a hero whose idle count
 * reaches 50.
 */
#include "game/field.h"

#include "audio/sfx_ids.h"
#include "core/game_state.h"
#include "game/level_text.h"

constinit thread_local HeroState hero{};
constinit thread_local FieldAnimations field_anims{};
constinit thread_local FieldSoundFn field_sound = nullptr;

namespace {

// What a broken single leaves behind, and what a cracked double becomes.
constexpr const TileGlyph& BROKEN_TILE = *tile_glyph('x');
constexpr const TileGlyph& SINGLE_TILE = *tile_glyph('o');

void cue(int effect)
{
    if (field_sound)
        field_sound(effect);
}

bool breakable(int32_t state)
{
    return state == SINGLE || state == DOUBLE;
}

void set_pixel_position()
{
    hero.hero_x = cell_screen_x(hero.hero_col);
    hero.hero_y = cell_screen_y(hero.hero_row);
}

bool allowed_from(int direction, int32_t state)
{
    // Up and down are allowed only from the named states, so HORIZONTAL, EMPTY and the sideways
    // arrows refuse them. Left and right are allowed from anything but VERTICAL and arrows
    // pointing another way, which leaves an arrow cell only its own direction.
    switch (direction) {
    case DIR_UP:
        return state == SINGLE || state == DOUBLE || state == SOLID || state == VERTICAL ||
               state == PUSH_UP || state == TELEPORT;
    case DIR_DOWN:
        return state == SINGLE || state == DOUBLE || state == SOLID || state == VERTICAL ||
               state == PUSH_DOWN || state == TELEPORT;
    case DIR_LEFT:
        return state != VERTICAL && state != PUSH_UP && state != PUSH_DOWN && state != PUSH_RIGHT;
    case DIR_RIGHT:
        return state != VERTICAL && state != PUSH_UP && state != PUSH_DOWN && state != PUSH_LEFT;
    }
    return false;
}

bool refused_target(int direction, int32_t state)
{
    // Only a cell set against the move's axis refuses entry; any other state, EMPTY included, is
    // accepted.
    if (direction == DIR_UP || direction == DIR_DOWN)
        return state == HORIZONTAL;
    return state == VERTICAL;
}

void step_of(int direction, int& dc, int& dr)
{
    dc = direction == DIR_LEFT ? -1 : direction == DIR_RIGHT ? 1 : 0;
    dr = direction == DIR_UP ? -1 : direction == DIR_DOWN ? 1 : 0;
}

int facing_of(int direction)
{
    switch (direction) {
    case DIR_UP: return 1;
    case DIR_DOWN: return 0;
    case DIR_LEFT: return 2;
    default: return 3;
    }
}

void start_crumble(int col, int row)
{
    // With all 16 slots busy, the tile still breaks, only without a crumble animation.
    for (CrumbleSlot& slot : field_anims.crumble) {
        if (slot.counter == 0) {
            slot.counter = 1;
            slot.x_cell = col - 1;
            slot.y_cell = row - 1;
            return;
        }
    }
}

void start_crack(int col, int row)
{
    for (int32_t& slot : field_anims.crack) {
        if (slot == -1) {
            slot = (col << 16) | (row << 8);
            return;
        }
    }
}

void break_single(Cell& c, int col, int row)
{
    c.kind = (int32_t)BROKEN_TILE.kind;
    c.variant = (int32_t)BROKEN_TILE.variant;
    c.state = BROKEN_TILE.state;
    c.steps = 0;
    // Every break lowers tiles_left, whether it comes from update_cells or from idle_tick.
    summary.tiles_left -= 1;
    start_crumble(col, row);
}

void double_to_single(Cell& c)
{
    c.kind = (int32_t)SINGLE_TILE.kind;
    c.variant = (int32_t)SINGLE_TILE.variant;
    c.state = SINGLE_TILE.state;
    c.steps = 0;
}

} // namespace

void add_score(int32_t points)
{
    // The cap is checked before adding, so the last addition may pass it: 99999 + 2 gives 100001,
    // and after that the score stays.
    if (game.score <= SCORE_CAP)
        game.score += points;
}

void reset_animations()
{
    for (CrumbleSlot& slot : field_anims.crumble)
        slot = CrumbleSlot{};
    for (int32_t& slot : field_anims.crack)
        slot = -1;
}

void place_hero()
{
    hero.hero_col = summary.start_col;
    hero.hero_row = summary.start_row;
    set_pixel_position();
    hero.facing = 0;
    hero.moving = DIR_NONE;
}

bool try_move(int direction)
{
    // Refused while a move or push is still playing, and for any direction outside 1..4.
    if (hero.moving != DIR_NONE || direction < DIR_UP || direction > DIR_RIGHT)
        return false;
    Cell& here = field_cell(hero.hero_col, hero.hero_row);
    int dc, dr;
    step_of(direction, dc, dr);
    Cell& target = field_cell(hero.hero_col + dc, hero.hero_row + dr);
    if (!allowed_from(direction, here.state) || refused_target(direction, target.state))
        return false;

    // The cell being left, if it was entered once, is marked 2 for update_cells.
    if (here.steps == 1)
        here.steps = 2;
    hero.facing = facing_of(direction);
    cue(SFX_WALK);
    hero.hero_col += dc;
    hero.hero_row += dr;
    Cell& entered = field_cell(hero.hero_col, hero.hero_row);
    if (breakable(entered.state))
        entered.steps += 1;
    hero.moving = direction;
    hero.step_frame = 0;
    hero.idle_frames = 0;
    // Entering a breakable tile starts its stand-still count at 1; entering any other cell leaves
    // it at 0.
    if (breakable(entered.state))
        hero.idle_frames = 1;
    return true;
}

void advance_move()
{
    if (hero.moving == DIR_NONE)
        return;
    int dc, dr;
    step_of(hero.moving, dc, dr);
    // Five frames of 3 pixels, plus 1 on landing, cover the 16-pixel cell.
    hero.hero_x += 3 * dc;
    hero.hero_y += 3 * dr;
    hero.step_frame += 1;
    if (hero.step_frame < 5)
        return;
    hero.hero_x += dc;
    hero.hero_y += dr;

    // Landing on either teleport end moves the hero to the other end, and arrows are then checked
    // at the cell he arrives on.
    if (hero.hero_col == summary.teleport_a_col && hero.hero_row == summary.teleport_a_row) {
        hero.hero_col = summary.teleport_b_col;
        hero.hero_row = summary.teleport_b_row;
        set_pixel_position();
        cue(SFX_BEEP4);
    } else if (hero.hero_col == summary.teleport_b_col && hero.hero_row == summary.teleport_b_row) {
        hero.hero_col = summary.teleport_a_col;
        hero.hero_row = summary.teleport_a_row;
        set_pixel_position();
        cue(SFX_BEEP4);
    }

    Cell& here = field_cell(hero.hero_col, hero.hero_row);
    int push = DIR_NONE;
    switch (here.state) {
    case PUSH_UP: push = DIR_UP; break;
    case PUSH_DOWN: push = DIR_DOWN; break;
    case PUSH_LEFT: push = DIR_LEFT; break;
    case PUSH_RIGHT: push = DIR_RIGHT; break;
    }
    // An arrow starts a new move in its own direction without the allowed_from or refused_target
    // checks, and the cell it enters counts a step as in try_move.
    if (push != DIR_NONE) {
        if (here.steps == 1)
            here.steps = 2;
        step_of(push, dc, dr);
        hero.hero_col += dc;
        hero.hero_row += dr;
        hero.facing = facing_of(push);
        cue(SFX_BEEP3);
        Cell& pushed_to = field_cell(hero.hero_col, hero.hero_row);
        if (breakable(pushed_to.state))
            pushed_to.steps += 1;
        hero.idle_frames = 0;
        hero.step_frame = 0;
        hero.moving = push;
    } else {
        hero.moving = DIR_NONE;
        hero.step_frame = 0;
    }
}

void idle_tick()
{
    Cell& here = field_cell(hero.hero_col, hero.hero_row);
    // At 50 the tile under the hero breaks or loses a layer, with no points and, for a double, no
    // crack animation; the count then restarts at 0.
    if (hero.idle_frames == IDLE_BREAK_FRAMES) {
        if (here.state == SINGLE)
            break_single(here, hero.hero_col, hero.hero_row);
        else if (here.state == DOUBLE)
            double_to_single(here);
        hero.idle_frames = 0;
        return;
    }
    if (breakable(here.state)) {
        hero.idle_frames += 1;
        // The alarm sounds once, at 25.
        if (hero.idle_frames == IDLE_ALARM_FRAMES)
            cue(SFX_ALARM);
    }
}

void update_cells()
{
    for (int row = 1; row <= LEVEL_ROWS; row++) {
        for (int col = 1; col <= LEVEL_COLS; col++) {
            Cell& c = field.cells[col][row];
            // Steps above 1 mean the tile was left. A single scores 1 and breaks; a double scores
            // 2 and cracks into a single with steps 0, so it must be walked over again.
            if (c.state == SINGLE && c.steps > 1) {
                break_single(c, col, row);
                add_score(1);
            } else if (c.state == DOUBLE && c.steps > 1) {
                double_to_single(c);
                start_crack(col, row);
                cue(SFX_EXPLODE);
                add_score(2);
            }
        }
    }
}
