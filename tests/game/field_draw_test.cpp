/*
 * Checks how the play field is drawn: background scrolling and column choice, which sheet cell
 * each tile shows, and how long crumble and crack animations last. The fixture swaps `pic_tiles`
 * for a synthetic sheet, so each drawn tile can be matched to one source cell.
 * `screen_unchanged_by` blits that cell over the tile's screen spot, and the screen stays the same
 * only if the cell was already drawn there. TearDown puts the real tiles back and clears
 * `field_sound` before the next test.
 */
#include "play_script.h"
#include "rules_fixture.h"
#include "screen_pixels.h"

#include "game/field_draw.h"
#include "video/pictures.h"

#include <gtest/gtest.h>

namespace {

class FieldDrawTest : public ::testing::Test {
protected:
    // A sheet of distinct solid cells, whatever the real art's transparent
    // corners look like.
    SDL_Surface* sheet = nullptr;
    void SetUp() override
    {
        play_script::start();
        // The sheet is 9 columns by 4 rows of 16-pixel cells. Every source offset the shimmer
        // cases use, up to x = 8 * 16 for the neighbouring cell, lies inside it.
        sheet = make_sheet(9 * 16, 4 * 16, 16, 16);
        pic_tiles = sheet;
    }
    void TearDown() override
    {
        field_sound = nullptr;
        // Restoring `pic_tiles` before freeing the sheet leaves no global pointing at a freed
        // surface.
        pic_tiles = pic_tiles1;
        SDL_FreeSurface(sheet);
        play_script::stop();
    }
};

TEST_F(FieldDrawTest, BackgroundScrollWrapsWithinSixteen)
{
    struct Case {
        int facing, x, y, to_x, to_y;
    } cases[] = {
        {0, 3, 15, 3, 0}, {1, 3, 0, 3, 15}, {2, 0, 7, 15, 7}, {3, 15, 7, 0, 7}, {5, 9, 9, 9, 9}, {4, 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        bg_x = c.x;
        bg_y = c.y;
        scroll_background(c.facing);
        EXPECT_EQ(bg_x, c.to_x) << "facing " << c.facing;
        EXPECT_EQ(bg_y, c.to_y) << "facing " << c.facing;
    }
    // One hundred steps left from 0 wrap modulo 16: -100 + 7 * 16 = 12.
    bg_x = 0;
    for (int i = 0; i < 100; i++)
        scroll_background(2);
    EXPECT_EQ(bg_x, 12);
}

TEST_F(FieldDrawTest, BackgroundColumnFollowsTheLevel)
{
    // The column never drops from one level to the next, and level 48 reaches column 31.
    const int expected[] = {0, 0, 1, 1, 2, 3, 3, 4, 5, 5};
    for (int level = 1; level <= 10; level++)
        EXPECT_EQ(background_column(level), expected[level - 1]) << "level " << level;
    EXPECT_EQ(background_column(48), 31);
}

TEST_F(FieldDrawTest, TilesShimmerByPositionAndAnimationFrame)
{
    // Doubles at (1,1) and (2,1), a linked teleport end at (3,1) (the other at
    // (4,1)), an unlinked teleport tile at (5,1), a single at (6,1).
    rules_fixture::load("OOTTTo\nS\n");
    struct Case {
        int anim;
        int col;
        int sx, sy;
    } cases[] = {
        {0, 1, 5 * 16, 0},  {0, 2, 6 * 16, 0},  {4, 2, 7 * 16, 0},  {12, 2, 5 * 16, 0},
        {0, 3, 5 * 16, 16}, {8, 3, 7 * 16, 16}, {8, 5, 4 * 16, 16}, {8, 6, 0, 0},
    };
    for (const Case& c : cases) {
        tile_anim = c.anim;
        draw_field(screen);
        // Field row 1 is drawn at y = 48 and column c at x = (c - 1) * 16.
        int x = (c.col - 1) * 16;
        EXPECT_TRUE(screen_unchanged_by([&](SDL_Surface* s) { blit_region(s, x, 48, 16, 16, pic_tiles, c.sx, c.sy, 16, 16); }))
            << "anim " << c.anim << " column " << c.col;
        // The neighbouring cell must change the screen, so a match above cannot come from
        // identical cells.
        EXPECT_FALSE(screen_unchanged_by([&](SDL_Surface* s) {
            blit_region(s, x, 48, 16, 16, pic_tiles, c.sx + 16, c.sy, 16, 16);
        })) << "anim " << c.anim << " column " << c.col;
    }
}

TEST_F(FieldDrawTest, AnimationsFreeTheirSlotsAfterTheirLastFrame)
{
    rules_fixture::load("SoO#\n");
    rules_fixture::walk(DIR_RIGHT);
    rules_fixture::walk(DIR_RIGHT);
    rules_fixture::walk(DIR_RIGHT);   // (2,1) crumbles, (3,1) cracks
    ASSERT_NE(field_anims.crumble[0].counter, 0);
    ASSERT_NE(field_anims.crack[0], -1);
    // The walks above did not draw, so both animations are still at their start.
    int crumble_draws = 0, crack_draws = 0;
    // Twenty draws outlast both animations. Each counter is read before the draw, so the totals
    // count how many draws showed it.
    for (int i = 0; i < 20; i++) {
        if (field_anims.crumble[0].counter != 0)
            crumble_draws++;
        if (field_anims.crack[0] != -1)
            crack_draws++;
        draw_field(screen);
        // Both drawing calls run each iteration because each animation advances only while it is
        // drawn.
        draw_cracks(screen);
    }
    EXPECT_EQ(crumble_draws, 16);
    EXPECT_EQ(crack_draws, 8);
    EXPECT_EQ(field_anims.crumble[0].counter, 0);
    EXPECT_EQ(field_anims.crack[0], -1);
}

} // namespace
