// The cursor dots of every menu against the letters around them: each
// screen with a dot cursor is played through its states, every string it
// draws is recorded per frame, and each string is drawn again alone to find
// the pixels it covers. No pixel of a dot may touch a pixel of any other
// text of the same frame, not even at a corner.
#include "menu/highscores.h"
#include "menu/main_menu.h"
#include "menu/password_screen.h"
#include "menu/settings_menu.h"
#include "menu_fixture.h"
#include "video/text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <sstream>
#include <tuple>

namespace {

struct Draw {
    TextFont font;
    int x, y;
    std::string text;
    bool operator<(const Draw& o) const { return std::tie(font, x, y, text) < std::tie(o.font, o.x, o.y, o.text); }
};

std::map<uint64_t, std::vector<Draw>> drawn;   // by the poll the frame followed

void record(SDL_Surface* dst, TextFont font, int x, int y, const char* text)
{
    if (dst == screen && text)
        drawn[headless_frame_count()].push_back({font, x, y, text});
}

// A cursor is a string of nothing but dots and blanks.
bool is_cursor(const Draw& d)
{
    std::string shown = d.font == TEXT_SMALL ? d.text.substr(0, d.text.find('~')) : d.text;
    return shown.find('.') != std::string::npos && shown.find_first_not_of(". ") == std::string::npos;
}

std::string describe(const Draw& d)
{
    static const char* const fonts[] = {"big", "medium", "small"};
    std::ostringstream out;
    out << fonts[d.font] << " \"" << d.text << "\" at (" << d.x << ", " << d.y << ")";
    return out.str();
}

// The screen pixels (y * 320 + x) a string covers when drawn alone: those
// that differ from the background on a black and on a white screen.
const std::vector<int>& pixels_of(const Draw& d)
{
    static std::map<Draw, std::vector<int>> cache;
    auto found = cache.find(d);
    if (found != cache.end())
        return found->second;
    std::vector<bool> covered(SCREEN_W * SCREEN_H, false);
    SDL_Surface* canvas = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 16, screen->format->Rmask,
                                               screen->format->Gmask, screen->format->Bmask, 0);
    auto saved = text_observer;
    text_observer = nullptr;
    for (Uint16 background : {0x0000, 0xFFFF}) {
        SDL_FillRect(canvas, nullptr, background);
        if (d.font == TEXT_BIG)
            draw_text_big(canvas, d.x, d.y, d.text.c_str());
        else if (d.font == TEXT_MEDIUM)
            draw_text_medium(canvas, d.x, d.y, d.text.c_str());
        else
            draw_text_small(canvas, d.x, d.y, d.text.c_str());
        SDL_LockSurface(canvas);
        for (int y = 0; y < SCREEN_H; y++) {
            const Uint16* row = (const Uint16*)((const Uint8*)canvas->pixels + y * canvas->pitch);
            for (int x = 0; x < SCREEN_W; x++)
                if (row[x] != background)
                    covered[y * SCREEN_W + x] = true;
        }
        SDL_UnlockSurface(canvas);
    }
    text_observer = saved;
    SDL_FreeSurface(canvas);
    std::vector<int>& pixels = cache[d];
    for (int i = 0; i < SCREEN_W * SCREEN_H; i++)
        if (covered[i])
            pixels.push_back(i);
    return pixels;
}

// Checks every recorded frame, naming the first meeting of each dot and
// text, and forgets the frames.
void expect_dots_clear_of_text(const std::string& what)
{
    std::set<std::pair<Draw, Draw>> reported;
    int frames_with_dots = 0;
    for (const auto& [frame, draws] : drawn) {
        bool any = false;
        for (const Draw& dot : draws) {
            if (!is_cursor(dot))
                continue;
            any = true;
            const std::vector<int>& dot_pixels = pixels_of(dot);
            std::vector<bool> near_dot(SCREEN_W * SCREEN_H, false);
            for (int p : dot_pixels)
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        int x = p % SCREEN_W + dx, y = p / SCREEN_W + dy;
                        if (x >= 0 && x < SCREEN_W && y >= 0 && y < SCREEN_H)
                            near_dot[y * SCREEN_W + x] = true;
                    }
            for (const Draw& text : draws) {
                if (is_cursor(text) || reported.count({dot, text}))
                    continue;
                for (int p : pixels_of(text))
                    if (near_dot[p]) {
                        ADD_FAILURE() << what << ", frame " << frame << ": the dot of " << describe(dot)
                                      << " touches " << describe(text) << " at (" << p % SCREEN_W << ", "
                                      << p / SCREEN_W << ")";
                        reported.insert({dot, text});
                        break;
                    }
            }
        }
        frames_with_dots += any;
    }
    EXPECT_GT(frames_with_dots, 0) << what << " showed no cursor";
    drawn.clear();
}

class CursorDots : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        if (!pictures_present())
            GTEST_SKIP() << "pictures not built";
        drawn.clear();
        text_observer = record;
    }
    void TearDown() override
    {
        text_observer = nullptr;
        MenuTest::TearDown();
    }

    // A fresh state and clock for the next run of a screen.
    static void restart(Script& s)
    {
        headless_enable();
        game_state_reset();
        s.install();
    }
};

TEST_F(CursorDots, MainMenuOnEveryRow)
{
    Script s;
    for (int i = 1; i <= 5; i++)
        s.press(i, SDLK_DOWN);
    s.at(6, [] { headless_push_quit(); });
    restart(s);
    main_menu();
    expect_dots_clear_of_text("main menu");
}

// Every verdict, shown with the cursor on each of the five places: the
// letters are typed, LEFT steps back (one step every sixth frame) and
// Return submits.
TEST_F(CursorDots, PasswordEntryAndEveryVerdict)
{
    auto lower = [](const char* code) {
        std::string s = code;
        for (char& c : s)
            c = (char)tolower((unsigned char)c);
        return s;
    };
    const std::string codes[] = {lower(password_table[1]), lower(password_table[16]), "xxxx", "qube", "jolt",
                                 "mirt"};
    for (const std::string& code : codes)
        for (int steps_left = 0; steps_left <= 4; steps_left++) {
            Script s;
            s.type(1, code.c_str());
            uint64_t frame = 5;
            for (int i = 0; i < steps_left; i++, frame += 6)
                s.hold(frame, SDLK_LEFT, 1);
            s.press(frame, SDLK_RETURN);
            restart(s);
            password_screen();
            expect_dots_clear_of_text("password " + code + ", cursor on place " + std::to_string(4 - steps_left));
        }
}

// Each form of the screen line and every filter name, with the cursor on
// every row.
TEST_F(CursorDots, SettingsOnEveryRowAndScreenSetting)
{
    struct Start {
        int full, filter;
    } const starts[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 3}};
    for (const Start& start : starts) {
        Script s;
        for (int i = 1; i <= 6; i++)
            s.press(i, SDLK_DOWN);
        s.press(7, SDLK_ESCAPE);
        restart(s);
        full_screen = start.full;
        filter_index = start.filter;
        settings_menu();
        expect_dots_clear_of_text("settings, full screen " + std::to_string(start.full) + " filter " +
                                  std::to_string(start.filter));
    }
}

// Every row, one of them waiting for a key with the prompt shown.
TEST_F(CursorDots, ControlsOnEveryRowAndWaiting)
{
    Script s;
    s.press(1, SDLK_RETURN).press(2, SDLK_a);
    for (int i = 3; i <= 9; i++)
        s.press(i, SDLK_DOWN);
    s.press(10, SDLK_RETURN);
    restart(s);
    controls_menu();
    expect_dots_clear_of_text("controls");
}

TEST_F(CursorDots, HighscoreNameOnEveryPlace)
{
    for (int i = 0; i < HIGHSCORE_ENTRIES; i++)
        highscores[i].score = 600 - 100 * i;
    Script s;
    s.type(1, "abcdef").press(7, SDLK_RETURN);
    restart(s);
    highscore_name_entry(0);
    expect_dots_clear_of_text("highscore name entry");
}

} // namespace
