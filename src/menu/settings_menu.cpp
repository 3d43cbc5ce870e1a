// The settings: volumes act at once, the display mode and filter when the
// menu is left, and the controls menu binds keys and joystick buttons.
#include "menu/settings_menu.h"

#include "audio/audio.h"
#include "data/highscore.h"
#include "core/game_state.h"
#include "game/screen_events.h"
#include "menu/settings_table.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "video/display.h"
#include "video/filters.h"
#include "video/pictures.h"
#include "video/text.h"

#include <SDL.h>

#include <cstdio>

namespace {

constexpr int LIST_X = 24;
constexpr int LIST_Y = 136;
constexpr int ROW_HEIGHT = 12;
constexpr int SETTINGS_ROWS = 7;
constexpr int CONTROLS_X = 80;
constexpr int CONTROLS_ROWS = 8;
constexpr int LAST_FILTER = FILTER_COUNT - 1;
constexpr int VOLUME_STEP = 10;
constexpr uint32_t CAPTURE_SETTLE_MS = 100;

enum SettingsRow { MUSIC = 1, EFFECTS, CONTROLS, SCREEN_MODE, SCALING, RESET, EXIT };
constexpr int BACK_ROW = 8;

struct Pending {
    int full_screen;
    int filter;
    bool changed = false;
};

// Volumes step by 10 and wrap from 100 to 0 and back.
int volume_step(int volume, int direction)
{
    int v = volume + direction * VOLUME_STEP;
    if (v < 0)
        return 100;
    if (v > 100)
        return 0;
    return v;
}

void change_music_volume(int direction)
{
    mus_volume = volume_step(mus_volume, direction);
    music_set_volume(mus_volume);
}

void change_effects_volume(int direction)
{
    sfx_volume = volume_step(sfx_volume, direction);
    sound_set_volume(sfx_volume);
    sound_play(SFX_SELECT);
}

void change_filter(Pending& p, int direction)
{
    // With no scaling there is no filter to choose; the screen row is the
    // way to a doubled mode.
    if (p.filter == 0)
        return;
    p.filter += direction;
    if (p.filter < 1)
        p.filter = LAST_FILTER;
    if (p.filter > LAST_FILTER)
        p.filter = 1;
    p.changed = true;
}

// BOXED 320 x 240 -> BOXED 640 x 480 (SIMPLE) -> FULL SCREEN -> BOXED 320.
// Full screen without scaling (what a reset leaves) goes to BOXED 320 x 240
// too, so every state steps into the same cycle.
void step_screen_mode(Pending& p)
{
    if (!plat_display_mode_choosable())
        return;
    if (p.full_screen == 0 && p.filter == 0) {
        p.filter = 1;
    } else if (p.full_screen == 0) {
        p.full_screen = 1;
    } else {
        p.full_screen = 0;
        p.filter = 0;
    }
    p.changed = true;
}

void sideways(Pending& p, int row, int direction)
{
    if (row == EFFECTS)
        change_effects_volume(direction);
    else if (row == SCALING)
        change_filter(p, direction);
    else if (row == MUSIC)
        change_music_volume(direction);
}

// Returns true when the row asks to leave.
bool activate_setting(Pending& p, int row)
{
    switch (row) {
    case MUSIC:
        change_music_volume(1);
        break;
    case EFFECTS:
        change_effects_volume(1);
        break;
    case CONTROLS:
        controls_menu();
        break;
    case SCREEN_MODE:
        step_screen_mode(p);
        break;
    case SCALING:
        change_filter(p, 1);
        break;
    case RESET:
        reset_to_default();
        p.full_screen = full_screen;
        p.filter = filter_index;
        break;
    case EXIT:
        return true;
    }
    return false;
}

void draw_small_line(int y, const char* format, auto... args)
{
    // A line without values is drawn as it is, not read as a format.
    if constexpr (sizeof...(args) == 0)
        snprintf(text_buffer, sizeof text_buffer, "%s", format);
    else
        snprintf(text_buffer, sizeof text_buffer, format, args...);
    draw_text_small(screen, LIST_X, y, text_buffer);
}

void draw_settings(const Pending& p, int cursor)
{
    blit_region(screen, 0, 0, SCREEN_W, SCREEN_H, pic_title, 0, 0, SCREEN_W, SCREEN_H);
    draw_text_medium(screen, 96, 112, "SETTINGS");
    int y = LIST_Y;
    draw_small_line(y, "MUSIC VOLUME:      %03d%%~", mus_volume);
    draw_small_line(y += ROW_HEIGHT, "SFX VOLUME:        %03d%%~", sfx_volume);
    draw_small_line(y += ROW_HEIGHT, "SET CONTROLS       PRESS START~");
    if (!plat_display_mode_choosable())
        draw_small_line(y += ROW_HEIGHT, "SCREEN SETTINGS:   BROWSER WINDOW~");
    else if (p.full_screen != 0)
        draw_small_line(y += ROW_HEIGHT, "SCREEN SETTINGS:   FULL SCREEN~");
    else if (p.filter != 0)
        draw_small_line(y += ROW_HEIGHT, "SCREEN SETTINGS:   BOXED 640 x 480~");
    else
        draw_small_line(y += ROW_HEIGHT, "SCREEN SETTINGS:   BOXED 320 x 240~");
    int filter = p.filter >= 0 && p.filter <= LAST_FILTER ? p.filter : 0;
    draw_small_line(y += ROW_HEIGHT, "SCALING SETTINGS:  %s~", filter_names[filter]);
    draw_small_line(y += ROW_HEIGHT, "RESET TO DEFAULT~");
    draw_small_line(y += ROW_HEIGHT, p.changed ? "APPLY AND EXIT~" : "EXIT TO MENU~");
    draw_text_small(screen, 12, LIST_Y - 2 + ROW_HEIGHT * (cursor - 1), ".                                   .~");
}

void draw_controls(int cursor, bool waiting)
{
    static const char* const labels[BIND_COUNT] = {"    UP", "  DOWN", "  LEFT", " RIGHT", " PAUSE", " START", "SELECT"};
    blit_region(screen, 0, 0, SCREEN_W, SCREEN_H, pic_title, 0, 0, SCREEN_W, SCREEN_H);
    draw_text_medium(screen, 96, 112, "CONTROLS");
    for (int i = 0; i < BIND_COUNT; i++) {
        snprintf(text_buffer, sizeof text_buffer, "%s: %03d %s~", labels[i], (int)joy_binding[i],
                 plat_key_name(key_binding[i]));
        draw_text_small(screen, CONTROLS_X, LIST_Y + ROW_HEIGHT * i, text_buffer);
    }
    draw_text_small(screen, CONTROLS_X, LIST_Y + ROW_HEIGHT * BIND_COUNT, "  BACK TO SETTINGS~");
    draw_text_small(screen, 64, LIST_Y - 2 + ROW_HEIGHT * (cursor - 1), ".~");
    if (waiting)
        draw_text_small(screen, 8, 232, "PRESS KEY OR BUTTON FOR THIS CONTROL!~");
}

} // namespace

void reset_to_default()
{
    settings_reset_from_menu();
    highscore_delete();
    // The table goes too: the file would otherwise be written again from
    // memory at exit and the reset would not stick.
    highscore_defaults();
    // Without any display the game can only end, in order.
    if (!set_video_mode())
        game.quit_requested = 1;
}

void settings_menu()
{
    Pending p{full_screen, filter_index};
    int cursor = MUSIC;
    pacing_reset();
    for (;;) {
        int mouse_x = LIST_X;
        int mouse_y = LIST_Y;
        int row = -1;
        int shown_full_screen = full_screen;
        int flags = poll_screen_events(&mouse_x, &mouse_y, ROW_HEIGHT * SETTINGS_ROWS, ROW_HEIGHT, &row);
        // F11 switched the display under the menu: show and keep that.
        if ((full_screen != 0) != (shown_full_screen != 0))
            p.full_screen = full_screen;
        bool leave = false;
        if (row == cursor)
            leave = activate_setting(p, row);
        else if (row >= 1 && row <= SETTINGS_ROWS)
            cursor = row;
        if (flags & BUTTON_UP)
            cursor = cursor == 1 ? SETTINGS_ROWS : cursor - 1;
        if (flags & BUTTON_DOWN)
            cursor = cursor == SETTINGS_ROWS ? 1 : cursor + 1;
        if (flags & BUTTON_LEFT)
            sideways(p, cursor, -1);
        if (flags & BUTTON_RIGHT)
            sideways(p, cursor, 1);
        if (flags & (BUTTON_PAUSE | BUTTON_QUIT))
            leave = true;
        if (flags & (BUTTON_SELECT | BUTTON_START))
            leave = activate_setting(p, cursor) || leave;
        if (game.quit_requested)
            break;
        draw_settings(p, cursor);
        present_frame(screen);
        pacing_end_frame();
        if (leave)
            break;
    }
    if (p.changed) {
        filter_index = p.filter;
        full_screen = p.full_screen;
        if (!set_video_mode())
            game.quit_requested = 1;
    }
}

void controls_menu()
{
    pacing_reset();
    int mouse_x = CONTROLS_X;
    int mouse_y = LIST_Y;
    int row = -1;
    int flags = poll_screen_events(&mouse_x, &mouse_y, ROW_HEIGHT * CONTROLS_ROWS, ROW_HEIGHT, &row);
    int cursor = 1;
    bool waiting = false;
    for (;;) {
        bool leave = false;
        if (row == cursor) {
            if (row == BACK_ROW)
                leave = true;
        } else if (row >= 1 && row <= CONTROLS_ROWS) {
            cursor = row;
        }
        if (flags & BUTTON_UP)
            cursor = cursor == 1 ? CONTROLS_ROWS : cursor - 1;
        if (flags & BUTTON_DOWN)
            cursor = cursor == CONTROLS_ROWS ? 1 : cursor + 1;
        // Moving onto BACK while a capture waits would bind a ninth button
        // that does not exist; the wait ends there instead.
        if (cursor == BACK_ROW)
            waiting = false;
        if (flags & (BUTTON_PAUSE | BUTTON_QUIT))
            leave = true;
        if (flags & (BUTTON_SELECT | BUTTON_START)) {
            if (cursor == BACK_ROW) {
                leave = true;
            } else {
                last_key = -1;
                last_joy_button = -1;
                plat_delay_ms(CAPTURE_SETTLE_MS);
                waiting = true;
            }
        }
        if (game.quit_requested)
            return;
        draw_controls(cursor, waiting);
        present_frame(screen);
        pacing_end_frame();
        if (leave)
            return;

        mouse_x = CONTROLS_X;
        mouse_y = LIST_Y;
        flags = poll_screen_events(&mouse_x, &mouse_y, ROW_HEIGHT * CONTROLS_ROWS, ROW_HEIGHT, &row);
        if (waiting && (last_key != -1 || last_joy_button != -1)) {
            // Any key may be bound, Escape and Return included, so the
            // press that ends the wait does nothing else.
            if (last_key != -1 && last_key < SDLK_LAST)
                key_binding[cursor - 1] = last_key;
            else if (last_joy_button != -1)
                joy_binding[cursor - 1] = last_joy_button;
            waiting = false;
            flags = 0;
            row = -1;
        }
    }
}
