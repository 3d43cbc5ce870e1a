// Pictures in the display's format, browser side: Emscripten makes every
// surface a canvas in the one format of the page's canvas, and transparency
// is already alpha (see plat_set_color_key), so there is nothing to convert.
#include "video/pictures.h"

SDL_Surface* picture_in_display_format(SDL_Surface* picture)
{
    return picture;
}
