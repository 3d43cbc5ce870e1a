// Stand-in pictures: nothing is loaded until the real loader lands.
#include "video/pictures.h"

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

SDL_Surface* load_picture(const char*) { return nullptr; }
void set_magenta_key(SDL_Surface*, Uint32) {}
bool load_all_pictures() { return true; }
bool load_screen_pictures() { return true; }
void free_all_pictures() {}
void blit_region(SDL_Surface*, int, int, int, int, SDL_Surface*, int, int, int, int) {}
