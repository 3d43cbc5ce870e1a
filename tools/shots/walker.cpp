#include "walker.h"

#include "game/field.h"
#include "game/play_step.h"
#include "platform/input.h"
#include "platform/platform.h"

namespace {

bool in_play = false;
int ending_seen = 0;

struct Step {
    int direction, dc, dr, bind;
};
const Step STEPS[4] = {
    {DIR_UP, 0, -1, BIND_UP}, {DIR_DOWN, 0, 1, BIND_DOWN}, {DIR_LEFT, -1, 0, BIND_LEFT}, {DIR_RIGHT, 1, 0, BIND_RIGHT}};

bool teleport_end(int col, int row)
{
    return (col == summary.teleport_a_col && row == summary.teleport_a_row) ||
           (col == summary.teleport_b_col && row == summary.teleport_b_row);
}

int plain_rank(int32_t state)
{
    switch (state) {
    case SINGLE: return 3;   // crumbles behind him
    case DOUBLE: return 2;   // cracks behind him
    case SOLID: return 1;
    default: return 0;
    }
}

// Plain tiles next to (col, row) not yet stood on.
int open_neighbours(const Walk& walk, int col, int row)
{
    int n = 0;
    for (const Step& s : STEPS) {
        int c = col + s.dc, r = row + s.dr;
        if (plain_rank(field_cell(c, r).state) && !teleport_end(c, r) && !walk.visited[c][r])
            n++;
    }
    return n;
}

// The best next step, or null: single tiles first, and away from dead ends.
const Step* choose_step(const Walk& walk)
{
    if (!plain_rank(field_cell(hero.hero_col, hero.hero_row).state))
        return nullptr;
    const Step* best = nullptr;
    int best_score = 0;
    for (const Step& s : STEPS) {
        int c = hero.hero_col + s.dc, r = hero.hero_row + s.dr;
        int rank = plain_rank(field_cell(c, r).state);
        if (!rank || teleport_end(c, r) || walk.visited[c][r])
            continue;
        int score = rank * 8 + (open_neighbours(walk, c, r) > 0 ? 4 : 0);
        if (score > best_score) {
            best_score = score;
            best = &s;
        }
    }
    return best;
}

// A hole to step into, one inside the field rather than on its rim if any.
const Step* choose_hole()
{
    const Step* found = nullptr;
    for (const Step& s : STEPS) {
        int c = hero.hero_col + s.dc, r = hero.hero_row + s.dr;
        if (field_cell(c, r).state != EMPTY)
            continue;
        if (c > 1 && c < LEVEL_COLS && r > 1 && r < LEVEL_ROWS)
            return &s;
        if (!found)
            found = &s;
    }
    return found;
}

void release_keys()
{
    for (const Step& s : STEPS)
        headless_set_key_held((SDLKey)key_binding[s.bind], false);
}

void hold(const Step& s)
{
    release_keys();
    headless_set_key_held((SDLKey)key_binding[s.bind], true);
}

bool crack_showing()
{
    for (int32_t slot : field_anims.crack) {
        // The frame counter has already moved on past the one drawn.
        int frame = slot & 0xff;
        if (slot != -1 && frame >= 3 && frame <= 6)
            return true;
    }
    return false;
}

void take(Walk& walk, const Step& s)
{
    walk.visited[hero.hero_col + s.dc][hero.hero_row + s.dr] = true;
    walk.steps++;
}

} // namespace

void walk_begin(Walk& walk)
{
    walk = Walk{};
    walk.visited[hero.hero_col][hero.hero_row] = true;
    in_play = false;
    ending_seen = 0;
}

void walk_frame_begin()
{
    in_play = true;
}

void walk_frame_done(int ending)
{
    if (ending)
        ending_seen = ending;
}

bool walk_in_play()
{
    return in_play;
}

WalkEvent walk_step(Walk& walk, bool then_fall)
{
    if (ending_seen) {
        release_keys();
        // Late enough that the fall has reached its last frame and "PRESS A
        // BUTTON" is blinking on again: what the player actually looks at.
        return ++walk.end_polls == 20 ? WALK_SHOW_END : WALK_GOING;
    }
    if (!walk.shown_play && walk.steps >= walk.wanted - 2 && crack_showing()) {
        walk.shown_play = true;
        return WALK_SHOW_PLAY;
    }
    if (hero.moving != DIR_NONE) {
        release_keys();
        return WALK_GOING;
    }
    if (walk.steps < walk.wanted) {
        if (const Step* s = choose_step(walk)) {
            hold(*s);
            take(walk, *s);
            return WALK_GOING;
        }
        if (walk.steps == 0)
            return WALK_STUCK;
        walk.wanted = walk.steps;
    }
    release_keys();
    if (!walk.shown_play) {
        // Well before the idle alarm.
        if (++walk.rest_polls < 4)
            return WALK_GOING;
        walk.shown_play = true;
        return WALK_SHOW_PLAY;
    }
    if (!then_fall)
        return WALK_GOING;
    const Step* hole = choose_hole();
    if (!hole)
        return WALK_STUCK;
    hold(*hole);
    return WALK_GOING;
}

bool walk_offline(Walk& walk)
{
    int request = DIR_NONE;
    if (hero.moving == DIR_NONE) {
        const Step* s = walk.steps < walk.wanted ? choose_step(walk) : nullptr;
        if (!s)
            return false;
        take(walk, *s);
        request = s->direction;
    }
    play_one_frame(request, summary.time_left);
    return true;
}
