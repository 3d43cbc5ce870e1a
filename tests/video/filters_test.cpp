// The scaling filters against plain per-pixel versions of their rules, on
// every vector width the processor offers.
#include "video/filters.h"

#include "data/archive.h"
#include "video/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint16_t WHITE = 0xFFFF;
constexpr uint16_t GUARD = 0xA5C3;  // what the destination holds before a pass

const FilterMasks MASKS_565 = filter_masks(11, 5, 0);

// A w x h frame of pixels with rows `stride` pixels apart.
struct Frame {
    int w, h, stride;
    std::vector<uint16_t> pixels;
    uint16_t& at(int x, int y) { return pixels[(size_t)y * stride + x]; }
    uint16_t at(int x, int y) const { return pixels[(size_t)y * stride + x]; }
    PixelPlane plane() { return {pixels.data(), stride * 2, w, h}; }
};

Frame make_frame(int w, int h, int stride, uint16_t fill)
{
    return Frame{w, h, stride, std::vector<uint16_t>((size_t)stride * h, fill)};
}

// ---- the rules, one output pixel at a time ----

// Each 5-6-5 channel's own sum halved and rounded down, worked out channel
// by channel rather than with the filters' masks.
uint16_t avg(uint16_t a, uint16_t b)
{
    uint16_t out = 0;
    for (auto [shift, bits] : {std::pair{11, 5}, std::pair{5, 6}, std::pair{0, 5}}) {
        int mask = (1 << bits) - 1;
        out |= (uint16_t)((((a >> shift) & mask) + ((b >> shift) & mask)) / 2 << shift);
    }
    return out;
}

// Fills `out` (already holding GUARD) as the filter's rule says; pixels the
// rule leaves alone keep GUARD.
void reference(int index, const Frame& s, Frame& out, FilterMasks masks)
{
    int w = s.w, h = s.h;
    auto S = [&](int x, int y) { return s.at(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)); };
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            uint16_t o[2][2];  // [row][column] of the 2 x 2 block
            int top = 2 * y;
            uint16_t e = S(x, y);
            if (index == FILTER_SIMPLE) {
                o[0][0] = o[0][1] = o[1][0] = o[1][1] = e;
            } else if (index == FILTER_SCANLINE) {
                o[0][0] = o[0][1] = e;
                o[1][0] = o[1][1] = (uint16_t)((e & masks.scanline) >> 2);
            } else if (index == FILTER_SCALE2X) {
                uint16_t b = S(x, y - 1), hh = S(x, y + 1), d = S(x - 1, y), f = S(x + 1, y);
                bool rule = b != hh && d != f;
                o[0][0] = rule && d == b ? d : e;
                o[0][1] = rule && b == f ? f : e;
                o[1][0] = rule && d == hh ? d : e;
                o[1][1] = rule && hh == f ? f : e;
            } else if (index == FILTER_BILINEAR) {
                bool last_col = x == w - 1, last_row = y == h - 1;
                if (last_row) {
                    o[0][0] = o[1][0] = e;
                    o[0][1] = o[1][1] = last_col ? e : avg(e, S(x + 1, y));
                } else if (last_col) {
                    o[0][0] = o[0][1] = e;
                    o[1][0] = o[1][1] = avg(S(x, y + 1), e);
                } else {
                    o[0][0] = e;
                    o[0][1] = avg(e, S(x + 1, y));
                    o[1][0] = avg(S(x, y + 1), e);
                    o[1][1] = avg(avg(S(x + 1, y + 1), S(x, y + 1)), avg(S(x + 1, y), e));
                }
            } else {  // FILTER_BLUR, its unwritten column and row repeating their neighbours
                top += (out.h - 2 * h) / 2;
                if (y == h - 1) {
                    o[0][0] = o[1][0] = e;
                    o[0][1] = o[1][1] = x == w - 1 ? e : avg(e, S(x + 1, y));
                } else if (x == w - 1) {
                    o[0][0] = o[0][1] = e;
                    o[1][0] = o[1][1] = S(x, y + 1);
                } else {
                    o[0][0] = e;
                    o[0][1] = avg(e, S(x + 1, y));
                    o[1][0] = avg(e, S(x, y + 1));
                    o[1][1] = avg(S(x + 1, y), S(x, y + 1));
                }
            }
            for (int r = 0; r < 2; r++)
                for (int c = 0; c < 2; c++)
                    out.at(2 * x + c, top + r) = o[r][c];
        }
    }
}

// Runs `index` on every supported vector width into a destination of
// dw x dh pixels with `extra` pixels of padding per row, and compares every
// pixel, the padding included, with the rule.
void expect_matches_rule(int index, const Frame& src, int dw, int dh, int extra, const std::string& what)
{
    Frame expected = make_frame(dw, dh, dw + extra, GUARD);
    reference(index, src, expected, MASKS_565);
    for (int isa = 0; isa < FILTER_ISA_COUNT; isa++) {
        if (!filter_select_isa(isa))
            continue;
        Frame in = src;
        Frame out = make_frame(dw, dh, dw + extra, GUARD);
        ASSERT_TRUE(filter_pixels(index, in.plane(), out.plane(), MASKS_565));
        int wrong = 0;
        for (int y = 0; y < dh && wrong < 5; y++)
            for (int x = 0; x < dw + extra && wrong < 5; x++)
                if (out.at(x, y) != expected.at(x, y)) {
                    ADD_FAILURE() << filter_isa_names[isa] << " " << what << " filter " << index << " at (" << x
                                  << ", " << y << "): " << std::hex << out.at(x, y) << " instead of "
                                  << expected.at(x, y);
                    wrong++;
                }
        EXPECT_EQ(in.pixels, src.pixels) << "the source was changed";
    }
    filter_select_isa(filter_best_isa());
}

// Uniform random noise exercises the averaging carries; a frame of four
// colours in small runs gives Scale2x its equal neighbours.
Frame noise_frame(int w, int h, unsigned seed, bool few_colours)
{
    std::mt19937 rng(seed);
    const uint16_t palette[4] = {0x0000, 0xFFFF, 0xF800, 0x07FF};
    Frame f = make_frame(w, h, w + 3, 0x1234);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            f.at(x, y) = few_colours ? palette[rng() % 7 % 4] : (uint16_t)rng();
    return f;
}

// Pictures from the game's own archive pasted over the screen, as a game
// frame has them: flat areas, hard edges, text and sprites.
bool picture_frame(Frame& frame)
{
    // An index left open by an earlier test would make archive_open refuse.
    archive_close(ARCHIVE_GFX);
    archive_set_directory(VORP_BUILD_DIR "/data");
    if (archive_open(ARCHIVE_GFX) != 0)
        return false;
    const char* names[] = {"gfx/vorp-title.bmp", "gfx/vorp-tiles-1.bmp", "gfx/vorp-top.bmp", "gfx/fontsmall.bmp",
                           "gfx/fontbig.bmp",    "gfx/vorp-anim.bmp",    "gfx/vorp-texturen.bmp"};
    SDL_Surface* canvas = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    int pasted = 0, x = 0;
    for (const char* name : names) {
        SDL_Surface* picture = load_picture(name);
        if (!picture)
            continue;
        SDL_Rect at = {(Sint16)x, (Sint16)(pasted * 37 % 200), 0, 0};
        SDL_BlitSurface(picture, nullptr, canvas, &at);
        SDL_FreeSurface(picture);
        x = (x + 53) % 300;
        pasted++;
    }
    archive_close(ARCHIVE_GFX);
    frame = make_frame(320, 240, 320, 0);
    SDL_LockSurface(canvas);
    for (int y = 0; y < 240; y++)
        memcpy(&frame.at(0, y), (uint8_t*)canvas->pixels + y * canvas->pitch, 640);
    SDL_UnlockSurface(canvas);
    SDL_FreeSurface(canvas);
    return pasted > 0;
}

const int ALL_FILTERS[] = {FILTER_SIMPLE, FILTER_SCALE2X, FILTER_BILINEAR, FILTER_SCANLINE, FILTER_BLUR};

}  // namespace

TEST(Filters, MasksOf565)
{
    EXPECT_EQ(MASKS_565.average, 0xF7DF);
    EXPECT_EQ(MASKS_565.blur, 0xF7DE);
    EXPECT_EQ(MASKS_565.scanline, 0x8410);
}

TEST(Filters, EveryFilterMatchesItsRuleOnRandomScreens)
{
    for (int index : ALL_FILTERS)
        for (bool few : {false, true})
            expect_matches_rule(index, noise_frame(320, 240, 7 + index, few), 640, 480, 0,
                                few ? "four colours" : "noise");
}

// Widths around each vector size take the scalar rows and the overlapping
// last block; the padding beyond 2w must stay untouched.
TEST(Filters, OddSizesMatchTheRuleAndStayInsideTheirRows)
{
    const int widths[] = {1, 2, 3, 8, 9, 10, 16, 17, 18, 31, 33, 34, 35, 50, 66, 100};
    for (int index : ALL_FILTERS)
        for (int w : widths)
            for (int h : {1, 2, 3}) {
                Frame src = noise_frame(w, h, w * 10 + h, (w + h) % 2 == 0);
                expect_matches_rule(index, src, 2 * w, 2 * h, 5, std::to_string(w) + "x" + std::to_string(h));
            }
}

TEST(Filters, RealPicturesMatchTheRule)
{
    Frame frame{0, 0, 0, {}};
    if (!picture_frame(frame))
        GTEST_SKIP() << "no pictures in data/gfx.zda yet";
    for (int index : ALL_FILTERS)
        expect_matches_rule(index, frame, 640, 480, 0, "pictures");
}

// Through real surfaces: a window whose rows are longer than 640 pixels and
// a window taller than 480, where the blur centres its picture.
TEST(Filters, SurfacesWithWidePitchAndTallWindow)
{
    Frame src = noise_frame(320, 240, 99, true);
    SDL_Surface* screen16 = SDL_CreateRGBSurfaceFrom(src.pixels.data(), 320, 240, 16, src.stride * 2, 0xF800,
                                                     0x07E0, 0x001F, 0);
    for (int index : ALL_FILTERS) {
        for (int height : {480, 484}) {
            Frame expected = make_frame(640, height, 700, GUARD);
            reference(index, src, expected, MASKS_565);
            Frame out = make_frame(640, height, 700, GUARD);
            SDL_Surface* window16 = SDL_CreateRGBSurfaceFrom(out.pixels.data(), 640, height, 16, 1400, 0xF800,
                                                             0x07E0, 0x001F, 0);
            ASSERT_TRUE(filter_run(index, screen16, window16));
            EXPECT_TRUE(out.pixels == expected.pixels) << "filter " << index << " height " << height;
            SDL_FreeSurface(window16);
        }
    }
    SDL_FreeSurface(screen16);
}

// A band of source rows comes out exactly as the whole pass makes those
// window rows, on every vector width (the first, middle and last rows, where
// the neighbours above or below are missing), and writes no other row.
TEST(Filters, ABandOfRowsMatchesTheWholePassAndWritesNothingElse)
{
    const int bands[][2] = {{0, 1}, {0, 3}, {5, 9}, {118, 119}, {237, 240}, {239, 240}, {0, 240}, {7, 7}};
    const int saved_isa = filter_selected_isa();
    for (int isa = 0; isa < FILTER_ISA_COUNT; isa++) {
        if (!filter_select_isa(isa))
            continue;
        for (int index : ALL_FILTERS) {
            Frame src = noise_frame(320, 240, 40 + index, index % 2 == 0);
            Frame whole = make_frame(640, 480, 640, GUARD);
            ASSERT_TRUE(filter_pixels(index, src.plane(), whole.plane(), MASKS_565));
            for (const auto& band : bands) {
                Frame out = make_frame(640, 480, 640, GUARD);
                ASSERT_TRUE(filter_pixel_rows(index, src.plane(), out.plane(), MASKS_565, band[0], band[1]));
                // The blur fills window row 478 from the last source row.
                int first = 2 * band[0], end = 2 * band[1];
                if (index == FILTER_BLUR && band[1] == 240)
                    first = std::min(first, 478);
                for (int y = 0; y < 480; y++) {
                    bool inside = y >= first && y < end;
                    const uint16_t* got = &out.at(0, y);
                    bool same = inside ? std::equal(got, got + 640, &whole.at(0, y))
                                       : std::all_of(got, got + 640, [](uint16_t p) { return p == GUARD; });
                    ASSERT_TRUE(same) << "isa " << filter_isa_names[isa] << " filter " << index << " rows "
                                      << band[0] << ".." << band[1] << " window row " << y;
                }
            }
        }
    }
    filter_select_isa(saved_isa);
    Frame src = noise_frame(8, 8, 1, false);
    Frame out = make_frame(16, 16, 16, GUARD);
    for (auto [y0, y1] : {std::pair{-1, 3}, std::pair{0, 9}, std::pair{5, 4}})
        EXPECT_FALSE(filter_pixel_rows(FILTER_SIMPLE, src.plane(), out.plane(), MASKS_565, y0, y1)) << y0 << ".." << y1;
}

TEST(Filters, RefusesOtherDepthsSmallWindowsAndUnknownIndexes)
{
    SDL_Surface* src16 = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* src32 = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface* dst32 = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface* dst24 = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface* small16 = SDL_CreateRGBSurface(SDL_SWSURFACE, 639, 480, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* dst16 = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_FillRect(src16, nullptr, 0xFFFF);
    SDL_FillRect(src32, nullptr, 0xFFFFFF);
    auto bytes_of = [](SDL_Surface* s) {
        SDL_LockSurface(s);
        std::vector<uint8_t> bytes((uint8_t*)s->pixels, (uint8_t*)s->pixels + s->h * s->pitch);
        SDL_UnlockSurface(s);
        return bytes;
    };
    std::vector<std::vector<uint8_t>> before;
    for (SDL_Surface* s : {dst32, dst24, small16, dst16}) {
        SDL_FillRect(s, nullptr, 0x1234);
        before.push_back(bytes_of(s));
    }
    for (int index : ALL_FILTERS) {
        EXPECT_FALSE(filter_run(index, src32, dst16));
        EXPECT_FALSE(filter_run(index, src16, dst32));
        EXPECT_FALSE(filter_run(index, src16, dst24));
        EXPECT_FALSE(filter_run(index, src16, small16));
        EXPECT_FALSE(filter_run(index, src16, nullptr));
    }
    for (int index : {-1, 0, 6})
        EXPECT_FALSE(filter_run(index, src16, dst16));
    int i = 0;
    for (SDL_Surface* s : {dst32, dst24, small16, dst16})
        EXPECT_TRUE(bytes_of(s) == before[i++]) << s->w << "x" << s->h << "x" << (int)s->format->BitsPerPixel;
    for (SDL_Surface* s : {src16, src32, dst32, dst24, small16, dst16})
        SDL_FreeSurface(s);
}

// ---- what a player sees, on small pictures ----

namespace {

Frame run(int index, const Frame& src)
{
    Frame in = src;
    Frame out = make_frame(2 * src.w, 2 * src.h, 2 * src.w, GUARD);
    EXPECT_TRUE(filter_pixels(index, in.plane(), out.plane(), MASKS_565));
    return out;
}

// Rows of '#' (white) and '.' (black).
Frame sketch(const std::vector<std::string>& rows)
{
    Frame f = make_frame((int)rows[0].size(), (int)rows.size(), (int)rows[0].size(), 0);
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++)
            f.at(x, y) = rows[y][x] == '#' ? WHITE : 0;
    return f;
}

std::vector<std::string> unsketch(const Frame& f)
{
    std::vector<std::string> rows;
    for (int y = 0; y < f.h; y++) {
        std::string line;
        for (int x = 0; x < f.w; x++)
            line += f.at(x, y) == WHITE ? '#' : f.at(x, y) == 0 ? '.' : '?';
        rows.push_back(line);
    }
    return rows;
}

}  // namespace

TEST(Filters, Scale2xKeepsALonePixelSquareAndSmoothsAStaircase)
{
    EXPECT_EQ(unsketch(run(FILTER_SCALE2X, sketch({"...", ".#.", "..."}))),
              (std::vector<std::string>{"......", "......", "..##..", "..##..", "......", "......"}));
    EXPECT_EQ(unsketch(run(FILTER_SCALE2X, sketch({".....", ".#...", "..#..", "...#.", "....."}))),
              (std::vector<std::string>{"..........", "..........", "..##......", "..###.....", "...###....",
                                        "....###...", ".....###..", "......##..", "..........", ".........."}));
}

TEST(Filters, Scale2xTreatsEveryBorderAsThePixelItself)
{
    // The pixel below the bottom row is the pixel itself, so the white pixel
    // at the bottom keeps its lower half; were it black, the whole block
    // would stay white.
    EXPECT_EQ(unsketch(run(FILTER_SCALE2X, sketch({"...", ".##"}))),
              (std::vector<std::string>{"......", "......", "...###", "..####"}));
    // The same at the top, left and right: each corner pixel loses the
    // inner corner of its block, which black beyond the border would keep.
    EXPECT_EQ(unsketch(run(FILTER_SCALE2X, sketch({"#.#", "...", "#.#"}))),
              (std::vector<std::string>{"##..##", "#....#", "......", "......", "#....#", "##..##"}));
}

// Flat areas stay flat: equal pixels average to themselves whatever their
// lowest channel bits, on every pixel of the window including the last
// column and rows, and on every vector width.
TEST(Filters, UniformColoursStayUniformThroughTheAveragingFilters)
{
    const uint16_t colours[] = {WHITE, 0x0000, 0xF7DE, 0x8C63, 0x0821, 0x5AEB};
    for (int isa = 0; isa < FILTER_ISA_COUNT; isa++) {
        if (!filter_select_isa(isa))
            continue;
        for (int index : {FILTER_BILINEAR, FILTER_BLUR})
            for (uint16_t colour : colours) {
                Frame out = run(index, make_frame(320, 240, 320, colour));
                auto changed = std::find_if(out.pixels.begin(), out.pixels.end(),
                                            [&](uint16_t p) { return p != colour; });
                if (changed != out.pixels.end()) {
                    size_t i = changed - out.pixels.begin();
                    ADD_FAILURE() << filter_isa_names[isa] << " filter " << index << " colour " << std::hex
                                  << colour << " became " << *changed << std::dec << " at (" << i % 640 << ", "
                                  << i / 640 << ")";
                }
            }
    }
    filter_select_isa(filter_best_isa());
}

// Black beside white meets at each channel's rounded-down middle.
TEST(Filters, BlackAndWhiteAverageToHalfOfEachChannel)
{
    for (int index : {FILTER_BILINEAR, FILTER_BLUR}) {
        Frame out = run(index, sketch({"#.", "#."}));
        EXPECT_EQ(out.at(1, 0), 0x7BEF) << "filter " << index;  // red 15, green 31, blue 15
        EXPECT_EQ(out.at(0, 1), WHITE) << "filter " << index;
    }
}

TEST(Filters, ScanlineDimsOddRowsToTheTopBitOfEachChannel)
{
    Frame out = run(FILTER_SCANLINE, make_frame(320, 240, 320, WHITE));
    for (int y : {0, 1, 238, 239, 478, 479})
        for (int x : {0, 1, 320, 639})
            EXPECT_EQ(out.at(x, y), y % 2 ? 0x2104 : WHITE) << x << ", " << y;
    // Channels below half strength vanish on the odd rows.
    Frame dark = run(FILTER_SCANLINE, make_frame(16, 2, 16, 0x7BEF));
    EXPECT_EQ(dark.at(5, 1), 0);
    EXPECT_EQ(dark.at(5, 0), 0x7BEF);
}

// The passes run on the widest vector unit the processor has; a narrower
// choice (the 512-bit passes left unused) would cost time on every frame.
TEST(FilterVectorWidth, TheWidestSupportedUnitIsChosen)
{
    int best = filter_best_isa();
    EXPECT_TRUE(filter_isa_supported(best));
    for (int wider = best + 1; wider < FILTER_ISA_COUNT; wider++)
        EXPECT_FALSE(filter_isa_supported(wider)) << filter_isa_names[wider] << " is there but not used";
    EXPECT_EQ(filter_selected_isa(), best);
}
