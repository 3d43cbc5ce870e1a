// The picture header check, and the decoder behind it: a header that
// passes decodes to a picture no bigger than its limit (or fails cleanly).
#include "fuzz_check.h"
#include "video/picture_check.h"

#include <SDL.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks whose limits apply.
    static const char* const entries[] = {"vorp-title.bmp", "fontbig.bmp", "fontsmall.bmp", "vorp-tiles-1.bmp",
                                          "scrbrd.bmp",     "qs-logo.bmp", "trans16x16.bmp", "unknown.bmp"};
    if (size < 1)
        return 0;
    PictureSize limit = picture_size_limit(entries[data[0] % 8]);
    data++;
    size--;
    if (!bmp_header_fits(data, size, limit.w, limit.h))
        return 0;
    SDL_RWops* stream = SDL_RWFromConstMem(data, (int)size);
    SDL_Surface* picture = stream ? SDL_LoadBMP_RW(stream, 1) : nullptr;
    if (picture) {
        FUZZ_REQUIRE(picture->w <= limit.w && picture->h <= limit.h, "decoded picture above its limit");
        SDL_FreeSurface(picture);
    }
    return 0;
}
