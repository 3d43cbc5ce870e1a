/*
 * Compares each row of the new frame with a kept copy of the previous one and finds the first and
 * last changed pixel of each row that differs. Only those columns are copied into the copy.
 * Changed rows that lie close together are merged into spans, and each span is grown by the margin
 * and clipped to the frame. The ChangeTracker holds the copy and its size: a size mismatch refills
 * the copy and reports -1.
 */
#include "video/changed_rects.h"

#include <algorithm>
#include <cstring>

namespace {

// Changed rows closer than this join one rectangle: each rectangle costs the
// library a lock and a blit of its own, a few unchanged rows cost less.
constexpr int JOIN_GAP_ROWS = 6;

struct Span {
    int y0, y1, x0, x1;   // inclusive, in source pixels
};

// First and last differing pixel of two rows known to differ.
void changed_columns(const uint16_t* a, const uint16_t* b, int w, int* first, int* last)
{
    int x0 = 0;
    while (x0 + 4 <= w && memcmp(a + x0, b + x0, 8) == 0)
        x0 += 4;
    while (a[x0] == b[x0])
        x0++;
    int x1 = w - 1;
    // x1 >= 4 keeps the four-pixel block x1-3..x1 inside the row.
    while (x1 >= 4 && memcmp(a + x1 - 3, b + x1 - 3, 8) == 0)
        x1 -= 4;
    while (a[x1] == b[x1])
        x1--;
    *first = x0;
    *last = x1;
}

SDL_Rect grown(const Span& s, int w, int h, int margin)
{
    int x0 = std::max(s.x0 - margin, 0);
    int y0 = std::max(s.y0 - margin, 0);
    int x1 = std::min(s.x1 + margin, w - 1);
    int y1 = std::min(s.y1 + margin, h - 1);
    SDL_Rect r;
    r.x = (Sint16)x0;
    r.y = (Sint16)y0;
    r.w = (Uint16)(x1 - x0 + 1);
    r.h = (Uint16)(y1 - y0 + 1);
    return r;
}

} // namespace

void change_tracker_reset(ChangeTracker& tracker)
{
    tracker.last.clear();
    tracker.w = tracker.h = 0;
}

int changed_rects(ChangeTracker& tracker, const uint16_t* pixels, int pitch, int w, int h, int margin,
                  SDL_Rect out[MAX_CHANGED_RECTS])
{
    const size_t row_bytes = (size_t)w * sizeof(uint16_t);
    auto row = [&](int y) { return (const uint16_t*)((const uint8_t*)pixels + (size_t)y * pitch); };
    // A new size, or a copy that does not match w*h, starts over: the whole frame is copied and
    // reported as -1.
    if (tracker.w != w || tracker.h != h || tracker.last.size() != (size_t)w * h) {
        tracker.w = w;
        tracker.h = h;
        tracker.last.resize((size_t)w * h);
        for (int y = 0; y < h; y++)
            memcpy(&tracker.last[(size_t)y * w], row(y), row_bytes);
        return -1;
    }

    Span spans[MAX_CHANGED_RECTS];
    int count = 0;
    for (int y = 0; y < h; y++) {
        uint16_t* kept = &tracker.last[(size_t)y * w];
        const uint16_t* now = row(y);
        if (memcmp(kept, now, row_bytes) == 0)
            continue;
        int x0, x1;
        changed_columns(kept, now, w, &x0, &x1);
        // Outside x0..x1 the rows are already equal, so copying only this range keeps the copy
        // exact.
        memcpy(kept + x0, now + x0, (size_t)(x1 - x0 + 1) * sizeof(uint16_t));
        Span* open = count ? &spans[count - 1] : nullptr;
        // Rows 10 and 16 join (gap 6), rows 10 and 17 do not. Once all 24 slots are used, every
        // later changed row widens the last span, so count never exceeds MAX_CHANGED_RECTS.
        if (open && (y - open->y1 <= JOIN_GAP_ROWS || count == MAX_CHANGED_RECTS)) {
            open->y1 = y;
            open->x0 = std::min(open->x0, x0);
            open->x1 = std::max(open->x1, x1);
        } else {
            spans[count++] = Span{y, y, x0, x1};
        }
    }
    // Spans are grown only after merging, so the join gap is measured without the margin.
    for (int i = 0; i < count; i++)
        out[i] = grown(spans[i], w, h, margin);
    return count;
}
