// Stand-in text: draws nothing until the fonts land.
#include "video/text.h"

char text_buffer[256];

void draw_text_big(SDL_Surface*, int, int, const char*) {}
void draw_text_medium(SDL_Surface*, int, int, const char*) {}
void draw_text_small(SDL_Surface*, int, int, const char*) {}
