// Stand-in display: a plain 320 x 240 window until the real display lands.
#include "video/display.h"

#include "audio/audio.h"
#include "video/pictures.h"

#include <cstdio>

SDL_Surface* screen = nullptr;
SDL_Surface* window = nullptr;
int filter_index = 1;
int full_screen = 1;
SDL_Joystick* joystick = nullptr;

const char* const filter_names[6] = {"NOT AVAILABLE", "SIMPLE", "SCALE2X", "BILINEAR AA", "SCANLINE", "BLUR"};

bool set_video_mode()
{
    screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 16, SDL_SWSURFACE);
    if (!screen) {
        printf("SDL Error: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    SDL_ShowCursor(0);
    return true;
}

bool display_startup()
{
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
        printf("SDL Error: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    SDL_WM_SetCaption("Vorp v1.01", "vorpicon");
    if (!set_video_mode())
        return false;
    audio_startup();
    return true;
}

void present_frame(SDL_Surface* surface)
{
    SDL_Flip(surface);
}

void joystick_open() {}
void joystick_close() {}

void display_shutdown()
{
    SDL_Quit();
}
