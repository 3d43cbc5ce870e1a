/* A stand-in player for the quit loop (quit_loop_test.cpp), loaded into the
 * real game with LD_PRELOAD. It wraps SDL_PollEvent and, by the plan in
 * VORP_QUIT_PLAN, hands the game key presses, mouse clicks and the window's
 * close request as if they came from the window system:
 *
 *   level       RETURN every 150 ms from 300 ms on: past the intro and the
 *               credits, RUN VORP, past the level start, then the pause
 *               menu opens and closes in the level.
 *   close@MS    the window's close request at MS after start.
 *   exit@MS     from MS on, every 100 ms a click on the main menu's EXIT row
 *               and RETURN in one batch: ignored by the intro, RETURN ends
 *               the intro (once its lettering has arrived) and the credits,
 *               and in the main menu the click selects EXIT and RETURN
 *               chooses it.
 *
 * Words are separated by commas ("level,close@900"). Every time it hands
 * over the close request or an EXIT batch it writes the moment
 * (CLOCK_MONOTONIC, nanoseconds, as text) to the file VORP_QUIT_STAMP, so
 * the loop can time the quit from the moment the game saw it. With
 * VORP_QUIT_SHOT set it also saves the window's picture as that BMP file
 * then, to see where the quit landed. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef int (*PollFn)(SDL_Event*);

static PollFn real_poll;
static long long start_ns;
static int plan_level, plan_close_ms = -1, plan_exit_ms = -1;
static long long next_level_ms = 300, next_exit_ms;
static int close_sent;
static SDL_Event pending[8];
static int pending_count, pending_next;

static long long now_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static void save_picture(void)
{
    const char* shot = getenv("VORP_QUIT_SHOT");
    SDL_Surface* (*video_surface)(void) = (SDL_Surface * (*)(void)) dlsym(RTLD_DEFAULT, "SDL_GetVideoSurface");
    int (*save)(SDL_Surface*, SDL_RWops*, int) =
        (int (*)(SDL_Surface*, SDL_RWops*, int))dlsym(RTLD_DEFAULT, "SDL_SaveBMP_RW");
    SDL_RWops* (*from_file)(const char*, const char*) =
        (SDL_RWops * (*)(const char*, const char*)) dlsym(RTLD_DEFAULT, "SDL_RWFromFile");
    SDL_Surface* s = video_surface ? video_surface() : NULL;
    if (shot && s && save && from_file)
        save(s, from_file(shot, "wb"), 1);
}

static void stamp(void)
{
    save_picture();
    const char* path = getenv("VORP_QUIT_STAMP");
    if (!path)
        return;
    char text[32];
    int n = snprintf(text, sizeof text, "%lld\n", now_ns());
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        if (write(fd, text, (size_t)n) != n) {
            /* the loop then reports a missing stamp */
        }
        close(fd);
    }
}

__attribute__((constructor)) static void driver_start(void)
{
    start_ns = now_ns();
    const char* plan = getenv("VORP_QUIT_PLAN");
    if (!plan)
        return;
    plan_level = strstr(plan, "level") != NULL;
    const char* at = strstr(plan, "close@");
    if (at)
        plan_close_ms = atoi(at + 6);
    at = strstr(plan, "exit@");
    if (at)
        plan_exit_ms = atoi(at + 5);
    next_exit_ms = plan_exit_ms;
}

static void push_key(SDLKey key)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    pending[pending_count++] = e;
    e.type = SDL_KEYUP;
    e.key.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    pending[pending_count++] = e;
}

/* A left click at a point of the 320 x 240 logical screen; the window is
 * doubled when it is 640 pixels wide. */
static void push_click(int x, int y)
{
    SDL_Surface* (*video_surface)(void) = (SDL_Surface * (*)(void)) dlsym(RTLD_DEFAULT, "SDL_GetVideoSurface");
    SDL_Surface* s = video_surface ? video_surface() : NULL;
    int scale = s && s->w >= 640 ? 2 : 1;
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = (Uint16)(x * scale);
    e.button.y = (Uint16)(y * scale);
    pending[pending_count++] = e;
    e.type = SDL_MOUSEBUTTONUP;
    e.button.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    pending[pending_count++] = e;
}

/* The main menu's EXIT row: items from y 100, 24 pixels each, EXIT fifth. */
enum { EXIT_ROW_X = 120, EXIT_ROW_Y = 100 + 4 * 24 + 10 };

static void plan_step(void)
{
    long long ms = (now_ns() - start_ns) / 1000000;
    if (plan_close_ms >= 0 && !close_sent && ms >= plan_close_ms) {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = SDL_QUIT;
        pending[pending_count++] = e;
        close_sent = 1;
        stamp();
        return;
    }
    if (plan_exit_ms >= 0 && ms >= next_exit_ms) {
        push_click(EXIT_ROW_X, EXIT_ROW_Y);
        push_key(SDLK_RETURN);
        next_exit_ms = ms + 100;
        stamp();
        return;
    }
    if (plan_level && ms >= next_level_ms) {
        push_key(SDLK_RETURN);
        next_level_ms = ms + 150;
    }
}

int SDL_PollEvent(SDL_Event* event)
{
    if (!real_poll)
        real_poll = (PollFn)dlsym(RTLD_NEXT, "SDL_PollEvent");
    if (!event)   /* a look at the queue takes nothing from it */
        return pending_next < pending_count || (real_poll && real_poll(NULL));
    if (pending_next == pending_count) {
        pending_next = pending_count = 0;
        plan_step();
    }
    if (pending_next < pending_count) {
        *event = pending[pending_next];
        pending_next++;
        return 1;
    }
    return real_poll ? real_poll(event) : 0;
}
