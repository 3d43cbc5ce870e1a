/*
 * Holds every picture of the game in global surface slots and fills them from the graphics
 * archive. Each load reads the entry up to a size cap, checks its header against that entry's size
 * limit, decodes it, gives it the magenta key where asked and then converts it to the display
 * format. The key must be set before conversion, because the conversion only goes ahead when the
 * transparent pixels stay the same. pic_tiles has no surface of its own but points at one of the
 * three tile sheets, so code that replaces or frees a sheet must move or clear it too. blit_region
 * clips in full-width integers before handing 16-bit rectangles to SDL.
 */
#include "video/pictures.h"

#include "data/archive.h"
#include "platform/platform.h"
#include "video/display.h"
#include "video/picture_check.h"
#include "video/text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

SDL_Surface* pic_icon;
SDL_Surface* pic_tiles1;
SDL_Surface* pic_tiles2;
SDL_Surface* pic_tiles0;
SDL_Surface* pic_tiles;
SDL_Surface* pic_texture;
SDL_Surface* work_surface;
SDL_Surface* font_big;
SDL_Surface* font_small;
SDL_Surface* font_medium;
SDL_Surface* pic_anim;
SDL_Surface* pic_trans;
SDL_Surface* pic_scoreboard;
SDL_Surface* pic_gameover;
SDL_Surface* pic_letsgo;
SDL_Surface* pic_title;
SDL_Surface* pic_paused;
SDL_Surface* pic_top;
int gfx_scheme = 0;

namespace {

enum KeyChoice { NO_KEY, MAGENTA_KEY };

// Above every picture the size limits allow; more is never read.
constexpr int32_t PICTURE_MAX_ENTRY = 4 * 1024 * 1024;

// Frees and then nulls the slot, so freeing twice or reloading never leaves a dangling pointer
// behind.
void free_picture(SDL_Surface*& picture)
{
    if (picture)
        SDL_FreeSurface(picture);
    picture = nullptr;
}

// Loads one picture into its slot. A missing one is reported (and fails)
// only when the caller needs every picture: all drawing code uses the
// surfaces without checking.
bool load_into(SDL_Surface*& slot, const char* path, KeyChoice key, bool require_all)
{
    // Whatever the slot held is freed first, so reloading it does not leak.
    free_picture(slot);
    PictureLoad result = load_picture_checked(path, &slot);
    if (!slot) {
        if (require_all) {
            printf("%s picture %s in %s/gfx.zda\n", result == PICTURE_BROKEN ? "Broken" : "Missing",
                   asset_entry_name(path), archive_directory());
            return false;
        }
        // Without require_all a missing picture leaves the slot null and loading carries on with
        // the next one.
        return true;
    }
    if (key == MAGENTA_KEY)
        set_magenta_key(slot);
    // The key set above is read by the conversion to check that the same pixels stay transparent;
    // when a new surface comes back, the old one has been freed.
    slot = picture_in_display_format(slot);
    return true;
}

SDL_Surface* make_work_surface()
{
    if (screen) {
        const SDL_PixelFormat* f = screen->format;
        // Same depth and masks as the screen, so drawing from work_surface is a plain copy;
        // without a screen it falls back to 16-bit 5-6-5.
        return SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    }
    return SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 16, 0xF800, 0x07E0, 0x001F, 0);
}

} // namespace

void pictures_follow_display_format()
{
    // pic_tiles is left out: it points at one of the sheets, which is converted once through its
    // own slot.
    SDL_Surface** const slots[] = {&pic_tiles1, &pic_tiles2, &pic_tiles0, &pic_texture, &work_surface,
                                   &font_big, &font_small, &font_medium, &pic_anim, &pic_trans,
                                   &pic_scoreboard, &pic_gameover, &pic_letsgo, &pic_title, &pic_paused,
                                   &pic_top};
    // Taken before the loop because converting frees the old surface; afterwards the pointer is
    // only compared, never dereferenced.
    SDL_Surface* const current_tiles = pic_tiles;
    for (SDL_Surface** slot : slots) {
        SDL_Surface* before = *slot;
        *slot = picture_in_display_format(before);
        // The non-null test keeps an empty slot from matching a null pic_tiles.
        if (before && before == current_tiles)
            pic_tiles = *slot;
    }
}

PictureLoad load_picture_checked(const char* path, SDL_Surface** out)
{
    *out = nullptr;
    if (!path)
        return PICTURE_MISSING;
    const char* entry = asset_entry_name(path);
    int size = 0;
    // Reads at most PICTURE_MAX_ENTRY bytes; on failure, asking whether the entry exists tells
    // missing from broken.
    uint8_t* bytes = archive_read_prefix(ARCHIVE_GFX, entry, PICTURE_MAX_ENTRY, &size);
    if (!bytes)
        return archive_has_entry(ARCHIVE_GFX, entry) ? PICTURE_BROKEN : PICTURE_MISSING;
    PictureSize limit = picture_size_limit(entry);
    SDL_Surface* picture = nullptr;
    // The header must fit the entry's own size limit before decoding, so a header that fails the
    // check never reaches the decoder and counts as broken.
    if (size > 0 && bmp_header_fits(bytes, (size_t)size, limit.w, limit.h))
        picture = decode_bmp(bytes, size);
    free(bytes);
    *out = picture;
    return picture ? PICTURE_LOADED : PICTURE_BROKEN;
}

SDL_Surface* load_picture(const char* path)
{
    SDL_Surface* picture = nullptr;
    load_picture_checked(path, &picture);
    return picture;
}

void set_magenta_key(SDL_Surface* picture, Uint32 extra_flags)
{
    if (!picture)
        return;
    // Magenta is mapped into the picture's own format, so it matches the values actually stored in
    // its pixels.
    Uint32 magenta = SDL_MapRGB(picture->format, 255, 0, 255);
    plat_set_color_key(picture, SDL_SRCCOLORKEY | SDL_RLEACCEL | extra_flags, magenta);
}

bool load_all_pictures(bool require_all)
{
    // The && chain stops at the first failure, leaving the later slots untouched.
    bool ok = load_into(pic_tiles1, "gfx/vorp-tiles-1.bmp", MAGENTA_KEY, require_all)
              && load_into(pic_tiles2, "gfx/vorp-tiles-2.bmp", MAGENTA_KEY, require_all)
              && load_into(pic_tiles0, "gfx/vorp-tiles-0.bmp", MAGENTA_KEY, require_all);
    // Set even when a load failed, so pic_tiles never keeps pointing at a sheet that load_into has
    // just freed.
    pic_tiles = pic_tiles1;
    if (!ok || !load_into(pic_texture, "gfx/vorp-texturen.bmp", NO_KEY, require_all))
        return false;
    free_picture(work_surface);
    // work_surface is created rather than loaded; it is freed first so a second call does not
    // leak.
    work_surface = make_work_surface();
    if (!work_surface) {
        printf("SDL Error: %s\n", SDL_GetError());
        return false;
    }
    return load_into(font_big, "gfx/fontbig.bmp", MAGENTA_KEY, require_all)
           && load_into(font_small, "gfx/fontsmall.bmp", MAGENTA_KEY, require_all)
           && load_into(font_medium, "gfx/fontmedium.bmp", MAGENTA_KEY, require_all)
           && load_into(pic_anim, "gfx/vorp-anim.bmp", MAGENTA_KEY, require_all)
           && load_into(pic_trans, "gfx/trans16x16.bmp", MAGENTA_KEY, require_all)
           && load_into(pic_scoreboard, "gfx/scrbrd.bmp", MAGENTA_KEY, require_all);
}

const char* screen_picture_suffix(int scheme)
{
    // A scheme from a hand-edited settings file outside 0..2 would name a
    // picture that does not exist; such a value shows set 0.
    static const char* const suffixes[3] = {"", "2", "3"};
    if (scheme < 0 || scheme > 2)
        scheme = 0;
    return suffixes[scheme];
}

bool load_screen_pictures(bool require_all)
{
    // All five are freed before any reload, so a failure partway leaves the rest null instead of
    // from the old scheme.
    free_picture(pic_gameover);
    free_picture(pic_letsgo);
    free_picture(pic_title);
    free_picture(pic_paused);
    free_picture(pic_top);
    const char* suffix = screen_picture_suffix(gfx_scheme);
    struct {
        SDL_Surface** slot;
        const char* pattern;
        KeyChoice key;
    } const pictures[5] = {
        {&pic_gameover, "gfx/vorp-gameover%s.bmp", NO_KEY},
        {&pic_letsgo, "gfx/vorp-letsgo%s.bmp", NO_KEY},
        {&pic_title, "gfx/vorp-title%s.bmp", NO_KEY},
        {&pic_paused, "gfx/vorp-paused%s.bmp", NO_KEY},
        {&pic_top, "gfx/vorp-top%s.bmp", MAGENTA_KEY},
    };
    for (const auto& p : pictures) {
        // Builds the path in the shared text_buffer; for example, gfx_scheme 2 gives the suffix
        // "3" and the title path "gfx/vorp-title3.bmp".
        snprintf(text_buffer, sizeof text_buffer, p.pattern, suffix);
        if (!load_into(*p.slot, text_buffer, p.key, require_all))
            return false;
    }
    return true;
}

void free_all_pictures()
{
    free_picture(pic_tiles1);
    free_picture(pic_tiles2);
    free_picture(pic_tiles0);
    // Cleared, not freed, since its surface was one of the sheets freed just above.
    pic_tiles = nullptr;
    free_picture(pic_texture);
    free_picture(work_surface);
    free_picture(pic_top);
    free_picture(font_small);
    free_picture(font_medium);
    free_picture(font_big);
    free_picture(pic_anim);
    free_picture(pic_title);
    free_picture(pic_gameover);
    free_picture(pic_letsgo);
    free_picture(pic_paused);
    free_picture(pic_scoreboard);
    free_picture(pic_trans);
}

// Copies the sw by sh region at (sx, sy) of src to (x, y) on dst, clipped to both surfaces; the
// two unnamed ints are ignored.
void blit_region(SDL_Surface* dst, int x, int y, int, int, SDL_Surface* src, int sx, int sy, int sw, int sh)
{
    if (!dst || !src)
        return;
    // Anything beyond 2^24 in either direction is dropped outright, which keeps the clipping sums
    // below from overflowing an int.
    const int far = 1 << 24;
    if (x < -far || x > far || y < -far || y > far || sx < -far || sx > far || sy < -far || sy > far
        || sw <= 0 || sw > far || sh <= 0 || sh > far)
        return;
    // Clip in full-width integers first, the way the library would: its
    // rectangles hold 16-bit coordinates, and a far-off position would
    // otherwise wrap around onto the screen.
    if (sx < 0) { x -= sx; sw += sx; sx = 0; }
    if (sy < 0) { y -= sy; sh += sy; sy = 0; }
    if (sw > src->w - sx) sw = src->w - sx;
    if (sh > src->h - sy) sh = src->h - sy;
    // Example: x = -5, sx = 0, sw = 16 becomes sx = 5, sw = 11, x = 0, so the 11 visible columns
    // land at the left edge.
    if (x < 0) { sx -= x; sw += x; x = 0; }
    if (y < 0) { sy -= y; sh += y; y = 0; }
    if (sw > dst->w - x) sw = dst->w - x;
    if (sh > dst->h - y) sh = dst->h - y;
    if (sw <= 0 || sh <= 0)
        return;
    SDL_Rect from = {(Sint16)sx, (Sint16)sy, (Uint16)sw, (Uint16)sh};
    SDL_Rect to = {(Sint16)x, (Sint16)y, 0, 0};
    SDL_BlitSurface(src, &from, dst, &to);
}
