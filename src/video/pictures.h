// Every picture of the game, loaded from the graphics archive at start-up.
#pragma once
#include <SDL.h>

#include <cstdint>

extern SDL_Surface* pic_icon;
extern SDL_Surface* pic_tiles1;
extern SDL_Surface* pic_tiles2;
extern SDL_Surface* pic_tiles0;
extern SDL_Surface* pic_tiles;      // the current level's tile sheet
extern SDL_Surface* pic_texture;
extern SDL_Surface* work_surface;   // 32 x 32, the level's background
extern SDL_Surface* font_big;
extern SDL_Surface* font_small;
extern SDL_Surface* font_medium;
extern SDL_Surface* pic_anim;
extern SDL_Surface* pic_trans;
extern SDL_Surface* pic_scoreboard;
extern SDL_Surface* pic_gameover;
extern SDL_Surface* pic_letsgo;
extern SDL_Surface* pic_title;
extern SDL_Surface* pic_paused;
extern SDL_Surface* pic_top;

extern int gfx_scheme;              // picture set 0..2

// A new surface from the archive entry named by the path, or null.
SDL_Surface* load_picture(const char* path);
// The same, telling a missing entry from one that exists but does not pass
// the header check or does not decode.
enum PictureLoad { PICTURE_LOADED, PICTURE_MISSING, PICTURE_BROKEN };
PictureLoad load_picture_checked(const char* path, SDL_Surface** out);

// Decodes a BMP held in memory (already through bmp_header_fits), or null.
// Each target has its own side, beside picture_in_display_format.
SDL_Surface* decode_bmp(const uint8_t* bytes, int size);

// The picture in the pixel format of `screen`, so blits onto the screen are
// plain copies instead of a conversion of every pixel on every frame. Done
// once per picture, after its key is set; the key and its transparent
// pixels stay exactly as they were (a picture where converting would turn
// a visible pixel transparent stays as it is). The old surface is freed
// when a new one is returned. Without `screen` the picture is returned
// unchanged.
SDL_Surface* picture_in_display_format(SDL_Surface* picture);
// Converts every loaded picture again after the display changed format.
void pictures_follow_display_format();
// Gives a picture the magenta key (with run-length acceleration).
void set_magenta_key(SDL_Surface* picture, Uint32 extra_flags = 0);
// Loads the pictures start-up needs (not the icon), and makes work_surface
// in the format of `screen`. With `require_all`, a missing or broken picture
// prints "Missing picture <entry> in <dir>/gfx.zda" (or "Broken picture"
// when the entry is there but unusable) and the result is
// false; without it (tests before the art exists) missing ones stay null.
bool load_all_pictures(bool require_all = true);
// Reloads the five full-screen pictures for `gfx_scheme` (0 outside 0..2).
bool load_screen_pictures(bool require_all = true);
// Frees every picture but the icon, and clears pic_tiles.
void free_all_pictures();
// The suffix of the full-screen pictures for a scheme: "", "2" or "3".
const char* screen_picture_suffix(int scheme);
void blit_region(SDL_Surface* dst, int x, int y, int w, int h,
                 SDL_Surface* src, int sx, int sy, int sw, int sh);
