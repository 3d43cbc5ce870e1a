// Screens driven frame by frame on the headless display: a script names
// what happens at the start of which poll (frame 1 is the first poll).
#pragma once

#include "audio/audio.h"
#include "data/highscore.h"
#include "data/settings.h"
#include "core/game_state.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "video/display.h"
#include "video/headless.h"
#include "video/pictures.h"
#include "video/screenshot.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Script {
public:
    Script& at(uint64_t frame, std::function<void()> action)
    {
        steps_[frame].push_back(std::move(action));
        return *this;
    }
    Script& press(uint64_t frame, SDLKey key)
    {
        return at(frame, [key] { headless_key_press(key); });
    }
    // Key down at `frame` and held for `frames` polls, then released.
    Script& hold(uint64_t frame, SDLKey key, uint64_t frames)
    {
        at(frame, [key] { headless_set_key_held(key, true); });
        return at(frame + frames, [key] { headless_set_key_held(key, false); });
    }
    // One key per frame, from `frame` on (the screens read one key a poll).
    Script& type(uint64_t frame, const char* text)
    {
        for (int i = 0; text[i]; i++)
            press(frame + i, (SDLKey)text[i]);
        return *this;
    }
    Script& click(uint64_t frame, int x, int y)
    {
        return at(frame, [x, y] { headless_mouse_press(x, y); });
    }
    // Runs on every frame, after the scripted steps of that frame.
    Script& every_frame(std::function<void(uint64_t)> check)
    {
        every_ = std::move(check);
        return *this;
    }
    void install() { headless_set_frame_hook(&Script::hook, this); }

private:
    static void hook(void* user)
    {
        auto* self = static_cast<Script*>(user);
        uint64_t frame = headless_frame_count();
        auto it = self->steps_.find(frame);
        if (it != self->steps_.end())
            for (auto& action : it->second)
                action();
        if (self->every_)
            self->every_(frame);
    }
    std::map<uint64_t, std::vector<std::function<void()>>> steps_;
    std::function<void(uint64_t)> every_;
};

class MenuTest : public ::testing::Test {
protected:
    ScratchDir scratch{"menu"};
    std::string dir = scratch.path;
    Script script;

    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
        settings_set_directory(dir.c_str());
        ASSERT_TRUE(headless_display_start(0));
        game_state_reset();
        input_defaults();
        mus_volume = 100;
        sfx_volume = 80;
        gfx_scheme = 0;
        sound_observer = nullptr;
        script.install();
    }

    void TearDown() override
    {
        sound_observer = nullptr;
        headless_display_stop();
        settings_set_directory(nullptr);
    }

    // The number of polls the screen made.
    static uint64_t frames() { return headless_frame_count(); }

    static bool pictures_present() { return pic_title && font_medium && font_small; }

    // Saves the frame last shown, for looking at by hand (VORP_SHOTS=dir).
    static void shot(const char* name)
    {
        const char* out = getenv("VORP_SHOTS");
        if (out && headless_last_flip())
            save_surface_png(headless_last_flip(), (std::string(out) + "/" + name + ".png").c_str());
    }
};

// A rectangle of the logical screen, for comparing what two frames showed.
inline std::vector<Uint16> screen_region(int x, int y, int w, int h)
{
    std::vector<Uint16> pixels;
    SDL_LockSurface(screen);
    for (int row = y; row < y + h; row++)
        for (int col = x; col < x + w; col++)
            pixels.push_back(((Uint16*)((Uint8*)screen->pixels + row * screen->pitch))[col]);
    SDL_UnlockSurface(screen);
    return pixels;
}
