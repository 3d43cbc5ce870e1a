// What changed in the logical screen since the frame before, as a few
// rectangles of the display. The library converts and copies only those
// into what it shows, instead of the whole display every frame.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

struct ChangeTracker {
    std::vector<uint16_t> last;   // the previous frame, w x h packed
    int w = 0;
    int h = 0;
};

// Forgets the previous frame: the next call reports the whole display.
void change_tracker_reset(ChangeTracker& tracker);

constexpr int MAX_CHANGED_RECTS = 24;

// Compares the w x h 16-bit frame at `pixels` (rows `pitch` bytes apart)
// with the previous one and keeps it for the next call. Writes the changed
// areas to `out`, grown by `margin` pixels on every side (a filter reads its
// neighbours) and clipped to the frame. Returns how many; none when nothing
// changed, and -1 when all of it must be shown (no previous frame, or one
// of another size).
int changed_rects(ChangeTracker& tracker, const uint16_t* pixels, int pitch, int w, int h, int margin,
                  SDL_Rect out[MAX_CHANGED_RECTS]);
