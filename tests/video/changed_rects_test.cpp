// Which parts of the screen changed since the frame before.
#include "video/changed_rects.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int W = 320, H = 240, STRIDE = 330;

struct Picture {
    std::vector<uint16_t> pixels = std::vector<uint16_t>((size_t)STRIDE * H, 0x1234);
    uint16_t& at(int x, int y) { return pixels[(size_t)y * STRIDE + x]; }
};

int changes(ChangeTracker& t, Picture& p, int margin, SDL_Rect* out)
{
    return changed_rects(t, p.pixels.data(), STRIDE * 2, W, H, margin, out);
}

bool inside(const SDL_Rect& r, int x, int y)
{
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

std::string text(const SDL_Rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

}  // namespace

TEST(ChangedRects, TheFirstFrameAndANewSizeAreShownWhole)
{
    ChangeTracker t;
    Picture p;
    SDL_Rect r[MAX_CHANGED_RECTS];
    EXPECT_EQ(changes(t, p, 0, r), -1);
    EXPECT_EQ(changes(t, p, 0, r), 0) << "nothing changed";
    EXPECT_EQ(changed_rects(t, p.pixels.data(), STRIDE * 2, W - 1, H, 0, r), -1);
    change_tracker_reset(t);
    EXPECT_EQ(changes(t, p, 0, r), -1);
}

// Single changed pixels at the corners, edges and middle come back as a
// rectangle around exactly that pixel, grown by the margin and clipped.
TEST(ChangedRects, OnePixelGivesItsOwnRectangleGrownAndClipped)
{
    struct Case {
        int x, y, margin;
        SDL_Rect expected;
    } cases[] = {
        {0, 0, 0, {0, 0, 1, 1}},        {0, 0, 1, {0, 0, 2, 2}},          {319, 239, 1, {318, 238, 2, 2}},
        {160, 100, 0, {160, 100, 1, 1}}, {160, 100, 1, {159, 99, 3, 3}},  {3, 239, 1, {2, 238, 3, 2}},
        {319, 0, 0, {319, 0, 1, 1}},    {5, 120, 2, {3, 118, 5, 5}},
    };
    for (const Case& c : cases) {
        ChangeTracker t;
        Picture p;
        SDL_Rect r[MAX_CHANGED_RECTS];
        changes(t, p, c.margin, r);
        p.at(c.x, c.y) ^= 1;
        ASSERT_EQ(changes(t, p, c.margin, r), 1) << c.x << "," << c.y;
        EXPECT_EQ(text(r[0]), text(c.expected)) << c.x << "," << c.y << " margin " << c.margin;
        EXPECT_EQ(changes(t, p, c.margin, r), 0) << "the change is remembered";
    }
}

// Nearby rows join one rectangle, distant ones make their own; however many
// areas change, the count stays within the limit and every changed pixel is
// covered.
TEST(ChangedRects, AreasJoinWhenCloseAndEveryChangeIsCovered)
{
    ChangeTracker t;
    Picture p;
    SDL_Rect r[MAX_CHANGED_RECTS];
    changes(t, p, 1, r);
    p.at(10, 10) = 0;
    p.at(300, 13) = 0;    // three rows further: the same rectangle
    p.at(50, 200) = 0;    // far below: one of its own
    ASSERT_EQ(changes(t, p, 1, r), 2);
    EXPECT_EQ(text(r[0]), "9,9 293x6");
    EXPECT_EQ(text(r[1]), "49,199 3x3");

    std::mt19937 rng(5);
    for (int round = 0; round < 40; round++) {
        std::vector<std::pair<int, int>> changed;
        int n = round % 3 == 0 ? 2000 : (int)(rng() % 12);
        for (int i = 0; i < n; i++) {
            int x = (int)(rng() % W), y = (int)(rng() % H);
            p.at(x, y) = (uint16_t)(p.at(x, y) + 1 + rng() % 100);
            changed.push_back({x, y});
        }
        int count = changes(t, p, 1, r);
        ASSERT_GE(count, n ? 1 : 0);
        ASSERT_LE(count, MAX_CHANGED_RECTS);
        // The pixel and, for the margin, its neighbours.
        for (auto [x, y] : changed)
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || nx >= W || ny < 0 || ny >= H)
                        continue;
                    bool covered = false;
                    for (int i = 0; i < count; i++)
                        covered = covered || inside(r[i], nx, ny);
                    ASSERT_TRUE(covered) << "round " << round << " pixel " << nx << "," << ny;
                }
        for (int i = 0; i < count; i++) {
            EXPECT_GE(r[i].x, 0);
            EXPECT_GE(r[i].y, 0);
            EXPECT_LE(r[i].x + r[i].w, W);
            EXPECT_LE(r[i].y + r[i].h, H);
        }
        EXPECT_EQ(changes(t, p, 1, r), 0);
    }
}
