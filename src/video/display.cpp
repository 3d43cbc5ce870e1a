// The logical screen always keeps its content from one frame to the next
// (the intro redraws only what moves). With a filter it is a separate
// 320 x 240 surface filtered into the window. Without one it is the display
// surface itself, unless the library hands out a true hardware double
// buffer: a flip would then swap in the stale back buffer, so the game
// draws into a separate surface and copies it to the display before each
// flip.
#include "video/display.h"

#include "audio/audio.h"
#include "core/version.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "video/changed_rects.h"
#include "video/filters.h"
#include "video/pictures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

SDL_Surface* screen = nullptr;
SDL_Surface* window = nullptr;
int filter_index = 1;
int full_screen = 1;

const char* const filter_names[FILTER_COUNT] = {"NOT AVAILABLE", "SIMPLE", "SCALE2X", "BILINEAR AA", "SCANLINE", "BLUR"};

namespace {

// The display surface behind `screen` when the two are separate in the
// unfiltered mode; null otherwise.
SDL_Surface* unfiltered_display = nullptr;

// The logical screen as last shown, to tell the library which parts of the
// display changed. The library keeps what it shows in a 32-bit texture and
// converts every pixel it is given from the 16-bit display: most frames
// change only a few small areas (the hero, the clock, a crack), so handing
// it those instead of the whole display saves most of that conversion.
ChangeTracker shown;
int shown_filter = -1;   // the filter that made the display shown last

SDL_Surface* make_screen_like(const SDL_Surface* display)
{
    const SDL_PixelFormat* f = display->format;
    return SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask,
                                f->Amask);
}

bool is_hardware_double_buffer(const SDL_Surface* display)
{
    return (display->flags & (SDL_HWSURFACE | SDL_DOUBLEBUF)) == (SDL_HWSURFACE | SDL_DOUBLEBUF);
}

bool report_sdl_error()
{
    printf("SDL Error: %s\n", SDL_GetError());
    SDL_Quit();
    return false;
}

// Without any display SDL quietly settles on a driver that shows nothing,
// and the game would run unseen for ever. Such a driver is fine only when
// the player (or a test) asked for it.
bool on_unrequested_invisible_driver()
{
    const char* asked = getenv("SDL_VIDEODRIVER");
    if (asked && asked[0])
        return false;
    char name[64];
    if (!SDL_VideoDriverName(name, sizeof name))
        return false;
    return strcmp(name, "offscreen") == 0 || strcmp(name, "dummy") == 0;
}

} // namespace

void display_free_surfaces()
{
    // The display surface itself belongs to the library; freeing it is a
    // no-op there, but only surfaces the game made are freed here.
    if (window) {
        SDL_FreeSurface(window);
        window = nullptr;
    }
    if (screen) {
        if (screen != SDL_GetVideoSurface())
            SDL_FreeSurface(screen);
        screen = nullptr;
    }
    unfiltered_display = nullptr;
    change_tracker_reset(shown);
}

namespace {

// How the library shows the finished frame. Its default for a window is an
// OpenGL renderer; on a machine without a graphics processor that is a
// software GL stack costing about three times the whole frame in processor
// time and some 90 MB of memory, for a picture the plain frame-buffer path
// shows identically, since a window never scales. Full screen keeps the
// library's default: there the picture is scaled to the screen, which a
// graphics processor does for free and the frame-buffer path would do on
// the processor. What the player's environment sets always wins.
struct PresentationDefault {
    const char* variable;
    const char* windowed_value;
    bool set_by_game;
};
PresentationDefault presentation_defaults[] = {
    {"SDL_RENDER_DRIVER", "software", false},
    {"SDL_FRAMEBUFFER_ACCELERATION", "0", false},
};

void choose_presentation(bool windowed)
{
    for (PresentationDefault& d : presentation_defaults) {
        const char* now = getenv(d.variable);
        bool ours = d.set_by_game && now && strcmp(now, d.windowed_value) == 0;
        if (now && !ours)
            continue;   // the player's choice
        d.set_by_game = windowed;
        if (windowed)
            setenv(d.variable, d.windowed_value, 1);
        else
            unsetenv(d.variable);
    }
}

// The mode that last opened, so a refused change can go back to it.
bool have_working_mode = false;
int working_filter = 0;
int working_full_screen = 0;

// Opens the display for filter_index and full_screen; false (with the
// library's error set) when the display or the screen cannot be made.
bool open_mode()
{
    display_free_surfaces();
    if (!plat_display_mode_choosable()) {
        // The page scales the unfiltered picture itself.
        filter_index = 0;
        full_screen = 0;
    }
    Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF;
    if (full_screen != 0)
        flags |= SDL_FULLSCREEN;
    choose_presentation(full_screen == 0);

    if (filter_index != 0) {
        window = plat_set_video_mode(SCREEN_W * 2, SCREEN_H * 2, 16, flags);
        if (!window)
            return false;
        screen = make_screen_like(window);
    } else {
        SDL_Surface* display = plat_set_video_mode(SCREEN_W, SCREEN_H, 16, flags);
        if (!display)
            return false;
        if (is_hardware_double_buffer(display)) {
            unfiltered_display = display;
            screen = make_screen_like(display);
        } else {
            screen = display;
        }
    }
    if (!screen) {
        window = nullptr;
        unfiltered_display = nullptr;
        return false;
    }
    return true;
}

} // namespace

bool set_video_mode()
{
    bool opened = open_mode();
    if (!opened && have_working_mode &&
        (filter_index != working_filter || full_screen != working_full_screen)) {
        // A mode the display refuses (say, full screen on a desktop that has
        // none) must not end the game from the settings menu: say why and go
        // back to the mode that worked.
        printf("SDL Error: %s\n", SDL_GetError());
        filter_index = working_filter;
        full_screen = working_full_screen;
        opened = open_mode();
    }
    if (!opened)
        return report_sdl_error();
    have_working_mode = true;
    working_filter = filter_index;
    working_full_screen = full_screen;
    // The game always asks for the same 16-bit format, but should a display
    // hand out another one the pictures follow it.
    pictures_follow_display_format();
    SDL_ShowCursor(0);
    return true;
}

namespace {

bool whole_flips_only(const SDL_Surface* display)
{
    return is_hardware_double_buffer(display) || SDL_MUSTLOCK(screen) || screen->format->BytesPerPixel != 2;
}

// The areas of `screen` that changed since the frame shown last, grown by
// `margin`; -1 when all of it must be shown (the first frame of a mode or
// of another filter).
int screen_changes(int filter, int margin, SDL_Rect rects[MAX_CHANGED_RECTS])
{
    if (filter != shown_filter) {
        change_tracker_reset(shown);
        shown_filter = filter;
    }
    return changed_rects(shown, (const uint16_t*)screen->pixels, screen->pitch, screen->w, screen->h, margin, rects);
}

// A filter reads each pixel's neighbours, so a changed pixel changes the
// window one source pixel around it as well: those rows are filtered again
// (whole rows, which the passes are made for) and the grown areas shown.
// The rest of the window still holds exactly what the filter made of the
// same pixels before.
void present_filtered()
{
    SDL_Rect rects[MAX_CHANGED_RECTS];
    int count = whole_flips_only(window) ? -1 : screen_changes(filter_index, 1, rects);
    if (count < 0) {
        // An unknown filter (hand-edited settings) leaves the window as it is.
        filter_run(filter_index, screen, window);
        plat_flip(window);
        return;
    }
    for (int i = 0; i < count; i++) {
        filter_run_rows(filter_index, screen, window, rects[i].y, rects[i].y + rects[i].h);
        rects[i].x = (Sint16)(rects[i].x * 2);
        rects[i].y = (Sint16)(rects[i].y * 2);
        rects[i].w = (Uint16)(rects[i].w * 2);
        rects[i].h = (Uint16)(rects[i].h * 2);
    }
    plat_update_rects(window, count, rects);
}

void present_unfiltered()
{
    SDL_Rect rects[MAX_CHANGED_RECTS];
    int count = whole_flips_only(screen) ? -1 : screen_changes(0, 0, rects);
    if (count < 0)
        plat_flip(screen);
    else
        plat_update_rects(screen, count, rects);
}

} // namespace

void present_frame(SDL_Surface* surface)
{
    if (filter_index != 0 && window) {
        present_filtered();
        return;
    }
    if (surface && surface == screen && unfiltered_display) {
        SDL_BlitSurface(screen, nullptr, unfiltered_display, nullptr);
        plat_flip(unfiltered_display);
        return;
    }
    if (surface && surface == screen && screen == SDL_GetVideoSurface()) {
        present_unfiltered();
        return;
    }
    if (surface)
        plat_flip(surface);
}

namespace {

int mouse_shift()
{
    return filter_index != 0 ? 1 : 0;
}

} // namespace

void display_link_input()
{
    input_link_display({mouse_shift, toggle_full_screen});
}

bool display_startup()
{
    // The icon comes before the library starts; it is only decoration, so a
    // missing one leaves the window manager's default.
    if (pic_icon)
        SDL_FreeSurface(pic_icon);
    pic_icon = load_picture("gfx/icon.bmp");
    set_magenta_key(pic_icon);
    srand((unsigned)time(nullptr));

    // A machine without any sound driver must still play: start the video
    // alone then, and the audio start-up reports the missing device.
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0 && SDL_Init(SDL_INIT_VIDEO) < 0)
        return report_sdl_error();
    if (on_unrequested_invisible_driver()) {
        fputs("vorp: no display found. Start Vorp from a desktop session (DISPLAY or\n"
              "WAYLAND_DISPLAY must be set), or choose a video driver with SDL_VIDEODRIVER.\n",
              stderr);
        SDL_Quit();
        return false;
    }
    if (pic_icon)
        SDL_WM_SetIcon(pic_icon, nullptr);
    SDL_WM_SetCaption("Vorp v" VORP_VERSION_TEXT, "vorpicon");
    if (!set_video_mode())
        return false;
    display_link_input();
    audio_startup();
    joystick_open();
    if (!load_all_pictures()) {
        display_shutdown();
        return false;
    }
    if (!load_screen_pictures()) {
        display_shutdown();
        return false;
    }
    return true;
}

void display_shutdown()
{
    have_working_mode = false;
    display_free_surfaces();
    free_all_pictures();
    joystick_close();
    SDL_Quit();
}

void display_shutdown_at_exit()
{
    have_working_mode = false;
    display_free_surfaces();
    free_all_pictures();
    joystick_close();
    // The window goes at once, so the game is seen to end when it ends.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
    // Quitting the audio subsystem joins its threads, which look up only
    // between sleeps: the device watch every 100 ms, a device still open
    // every buffer (93 ms). Nothing of that is needed when the process ends
    // next with _exit; its end stops them. The device, still open, was
    // silenced by audio_shutdown_at_exit.
    if (SDL_WasInit(SDL_INIT_AUDIO))
        SDL_PauseAudio(1);
}

void display_shutdown_rest()
{
    audio_shutdown();
    SDL_Quit();
}
