// Saving a surface as a PNG file, so screens can be looked at and compared.
#pragma once
#include <SDL.h>

// Writes `surface` (any pixel depth the library can describe, in practice
// 16-bit 5-6-5 or 32-bit) losslessly in its smallest plain form: a palette
// image of 1, 2, 4 or 8 bits per pixel when it has at most 256 colours, 8-bit
// RGB otherwise. False, leaving no file behind, when it cannot be written.
bool save_surface_png(SDL_Surface* surface, const char* path);
