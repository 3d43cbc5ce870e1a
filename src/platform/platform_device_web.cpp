// The browser side of the platform seam. Emscripten's SDL 1.2 emulation
// draws through the page's canvas and runs on the page's only thread, so:
// every frame hands control back to the browser (Asyncify keeps the game's
// blocking loops intact), colour keys become transparent pixels, key names
// come from our own table, and the page, not the game, sizes the picture.
#include "platform/platform_web.h"

#include "platform/input.h"
#include "platform/platform.h"
#include "platform/platform_device.h"

#include <emscripten.h>

namespace {

bool slept_this_frame = false;
void (*frame_done_hook)() = nullptr;

// The page keeps the time of every finished frame (the latest few
// thousand), so it, and its test, can tell the game is running and how
// evenly.
EM_JS(void, note_frame_done, (), {
    var now = performance.now();
    if (Module.firstFrameAt === undefined)
        Module.firstFrameAt = now;
    Module.framesDone = (Module.framesDone || 0) + 1;
    var times = Module.frameTimes || (Module.frameTimes = []);
    times.push(now);
    if (times.length > 4000)
        times.splice(0, 2000);
});

// A browser shows a gamepad only once one of its buttons has been pressed,
// usually long after start-up looked for a joystick, and it may come and go;
// and the page has no joystick thread. So the first pad is looked for, and
// read, once a frame: its presses are queued as events for the next poll,
// where the controls menu can bind them.
void keep_gamepad_open()
{
    if (joystick && SDL_JoystickNumButtons(joystick) == 0) {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    for (int i = 0; !joystick && i < SDL_NumJoysticks(); i++)
        joystick = SDL_JoystickOpen(i);
    if (joystick)
        SDL_JoystickUpdate();
}

} // namespace

// The page's on-screen buttons press the key bound to their button, so they
// follow the controls menu. -1 for a binding number out of range.
extern "C" EMSCRIPTEN_KEEPALIVE int web_bound_key(int binding)
{
    return binding >= 0 && binding < BIND_COUNT ? key_binding[binding] : -1;
}

void web_set_frame_done_hook(void (*hook)())
{
    frame_done_hook = hook;
}

void device_sleep_us(int64_t usec)
{
    emscripten_sleep((unsigned)(usec / 1000));
    slept_this_frame = true;
}

void device_delay_ms(uint32_t ms)
{
    emscripten_sleep(ms);
    slept_this_frame = true;
}

const Uint8* device_key_state()
{
    // Indexed by the same key codes the events carry.
    return SDL_GetKeyboardState(nullptr);
}

SDL_Surface* device_set_video_mode(int width, int height, int bpp, Uint32)
{
    // A plain software surface is the canvas itself: the game draws straight
    // into it. Asking for a hardware double buffer would make the display
    // code draw off-screen and copy, which reads the canvas back each time.
    return SDL_SetVideoMode(width, height, bpp, SDL_SWSURFACE);
}

void device_frame_done()
{
    // A frame that ran over its budget did not sleep; the page must still
    // get its turn, or it neither shows the frame nor delivers input.
    if (!slept_this_frame)
        emscripten_sleep(0);
    slept_this_frame = false;
    keep_gamepad_open();
    note_frame_done();
    if (frame_done_hook)
        frame_done_hook();
}

void device_update_rects(SDL_Surface* display, int, SDL_Rect*)
{
    // The canvas takes the whole surface on every flip anyway.
    SDL_Flip(display);
}

EM_JS(void, put_surface_pixels, (SDL_Surface* surface, const void* pixels, int width, int height), {
    var canvas = SDL.surfaces[surface];
    var image = canvas.ctx.createImageData(width, height);
    image.data.set(HEAPU8.subarray(pixels, pixels + width * height * 4));
    canvas.ctx.putImageData(image, 0, 0);
});

void web_show_surface_pixels(SDL_Surface* surface)
{
    // Every surface here is 32 bits a pixel, rows without padding.
    if (surface && surface->pixels && surface->pitch == surface->w * 4)
        put_surface_pixels(surface, surface->pixels, surface->w, surface->h);
}

void plat_set_color_key(SDL_Surface* picture, Uint32, Uint32 key)
{
    // Emscripten ignores colour keys; its blits honour alpha instead. Every
    // pixel of the key colour becomes fully transparent, once, at load. A
    // picture fresh from the loader holds the same pixels in its memory as
    // in its canvas, so they are changed there and given to the canvas
    // once: reading a canvas back is what a lock costs.
    if (!picture || !picture->pixels || picture->pitch != picture->w * 4)
        return;
    const SDL_PixelFormat* f = picture->format;
    const Uint32 colour = f->Rmask | f->Gmask | f->Bmask;
    const Uint32 alpha = f->Amask ? f->Amask : ~colour;
    for (int y = 0; y < picture->h; y++) {
        Uint32* row = (Uint32*)((Uint8*)picture->pixels + y * picture->pitch);
        for (int x = 0; x < picture->w; x++)
            row[x] = (row[x] & colour) == (key & colour) ? 0 : row[x] | alpha;
    }
    web_show_surface_pixels(picture);
}

const char* plat_key_name(int key)
{
    // Emscripten calls every key "unknown key"; these are the names the
    // desktop build shows.
    static char single[2];
    if ((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9')) {
        single[0] = (char)key;
        return single;
    }
    static const struct {
        int key;
        const char* name;
    } names[] = {
        {SDLK_UP, "up"},           {SDLK_DOWN, "down"},       {SDLK_LEFT, "left"},
        {SDLK_RIGHT, "right"},     {SDLK_RETURN, "return"},   {SDLK_ESCAPE, "escape"},
        {SDLK_SPACE, "space"},     {SDLK_BACKSPACE, "backspace"}, {SDLK_TAB, "tab"},
        {SDLK_DELETE, "delete"},   {SDLK_INSERT, "insert"},   {SDLK_HOME, "home"},
        {SDLK_END, "end"},         {SDLK_PAGEUP, "page up"},  {SDLK_PAGEDOWN, "page down"},
        {SDLK_LSHIFT, "left shift"}, {SDLK_RSHIFT, "right shift"},
        {SDLK_LCTRL, "left ctrl"}, {SDLK_RCTRL, "right ctrl"},
        {SDLK_LALT, "left alt"},   {SDLK_RALT, "right alt"},
        {SDLK_CAPSLOCK, "caps lock"},
        {SDLK_F1, "f1"},   {SDLK_F2, "f2"},   {SDLK_F3, "f3"},   {SDLK_F4, "f4"},
        {SDLK_F5, "f5"},   {SDLK_F6, "f6"},   {SDLK_F7, "f7"},   {SDLK_F8, "f8"},
        {SDLK_F9, "f9"},   {SDLK_F10, "f10"}, {SDLK_F11, "f11"}, {SDLK_F12, "f12"},
        {SDLK_KP_0, "[0]"}, {SDLK_KP_1, "[1]"}, {SDLK_KP_2, "[2]"}, {SDLK_KP_3, "[3]"},
        {SDLK_KP_4, "[4]"}, {SDLK_KP_5, "[5]"}, {SDLK_KP_6, "[6]"}, {SDLK_KP_7, "[7]"},
        {SDLK_KP_8, "[8]"}, {SDLK_KP_9, "[9]"}, {SDLK_KP_ENTER, "enter"},
        {SDLK_KP_PLUS, "[+]"}, {SDLK_KP_MINUS, "[-]"}, {SDLK_KP_MULTIPLY, "[*]"},
        {SDLK_KP_DIVIDE, "[/]"}, {SDLK_KP_PERIOD, "[.]"},
        {SDLK_COMMA, ","}, {SDLK_PERIOD, "."}, {SDLK_SLASH, "/"}, {SDLK_MINUS, "-"},
        {SDLK_EQUALS, "="}, {SDLK_SEMICOLON, ";"}, {SDLK_QUOTE, "'"},
        {SDLK_LEFTBRACKET, "["}, {SDLK_RIGHTBRACKET, "]"}, {SDLK_BACKSLASH, "\\"},
        {SDLK_BACKQUOTE, "`"},
    };
    for (const auto& n : names)
        if (n.key == key)
            return n.name;
    return "unknown key";
}

bool plat_display_mode_choosable()
{
    return false;
}
