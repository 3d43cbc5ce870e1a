// Scripted editor sessions on the headless display and virtual clock: keys
// and mouse go in through the platform seam, the window loop runs as it
// does for an author.
#include "edit/hard_field.h"
#include "editor.h"

#include "core/game_state.h"
#include "game/field.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "video/headless.h"

#include "game/level_code.h"
#include "game/level_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A step runs once per frame until it returns true; the next one starts in
// the next frame, after the editor has seen what the last one sent.
using Step = std::function<bool()>;
std::vector<Step> steps;
size_t step_at;
int polls;
// Checked at every frame: the verdict shown belongs to the layout shown.
bool stale_verdict_seen;

constexpr int POLL_LIMIT = 20000;

void on_poll(void*)
{
    polls++;
    if (editor_view().verdict_ready && editor_view().verdict_generation != editor_model().generation)
        stale_verdict_seen = true;
    if (polls == POLL_LIMIT) {
        ADD_FAILURE() << "the session did not finish, stuck at step " << step_at;
        headless_push_quit();
        headless_push_quit();
        return;
    }
    if (step_at < steps.size() && steps[step_at]())
        step_at++;
}

void key(SDLKey sym, int mod = KMOD_NONE, Uint16 unicode = 0)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = (SDLMod)mod;
    e.key.keysym.unicode = unicode;
    headless_push_event(e);
}

void type(const std::string& text)
{
    for (char c : text) {
        if (c == '\n')
            key(SDLK_RETURN);
        else
            key((SDLKey)tolower((unsigned char)c), isupper((unsigned char)c) ? KMOD_LSHIFT : KMOD_NONE, (Uint16)c);
    }
}

// Mouse events at a logical position (the window is doubled).
void mouse(int type_, int x, int y, int button)
{
    SDL_Event e{};
    e.type = (Uint8)type_;
    if (type_ == SDL_MOUSEMOTION) {
        e.motion.x = (Uint16)(x * 2);
        e.motion.y = (Uint16)(y * 2);
    } else {
        e.button.button = (Uint8)button;
        e.button.x = (Uint16)(x * 2);
        e.button.y = (Uint16)(y * 2);
    }
    headless_push_event(e);
}

// The logical centre of a 0-based cell.
int cell_x(int col) { return col * 16 + 8; }
int cell_y(int row) { return 48 + row * 16 + 8; }

Step once(std::function<void()> f)
{
    return [f] {
        f();
        return true;
    };
}

Step wait_verdict()
{
    return [] { return editor_view().verdict_ready; };
}

Step leave()
{
    return once([] { key(SDLK_ESCAPE); });
}

std::string read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class EditorSession : public ::testing::Test {
protected:
    fs::path dir;
    EditModel model;
    VerdictBudget budget;

    void SetUp() override
    {
        ASSERT_TRUE(headless_display_start(1));
        input_defaults();
        game_state_reset();
        dir = fs::temp_directory_path() / ("vorp-edit-" + std::to_string(getpid()));
        fs::create_directories(dir);
        steps.clear();
        step_at = 0;
        polls = 0;
        stale_verdict_seen = false;
        headless_set_frame_hook(on_poll, nullptr);
    }
    void TearDown() override
    {
        headless_set_frame_hook(nullptr, nullptr);
        headless_release_all_keys();
        headless_display_stop();
        fs::remove_all(dir);
    }
    void open(const std::string& text)
    {
        model.path = (dir / "level.txt").string();
        std::string error;
        ASSERT_TRUE(edit_load_text(model, text, error)) << error;
    }
    // Runs the session; the script must end by leaving the editor.
    void run(std::vector<Step> script)
    {
        steps = std::move(script);
        run_editor(model, budget);
        EXPECT_EQ(step_at, steps.size()) << "the editor closed before the script ended";
        EXPECT_FALSE(stale_verdict_seen) << "a verdict was shown for a layout that was gone";
    }
};

TEST_F(EditorSession, TypingALevelAndSavingWritesItsText)
{
    edit_new(model, (dir / "typed.txt").string());
    run({once([] {
             key(SDLK_F2);
             type("Tiny Ring\n");
             type(".ooo\n.S.o\n.ooo");
             key(SDLK_s, KMOD_LCTRL);
         }),
         [] { return !editor_model().dirty; },
         once([] { EXPECT_EQ(editor_view().message, "SAVED typed.txt") << "the file's name, without its folder"; }),
         leave()});
    std::string rows = ".ooo................\n.S.o................\n.ooo................\n";
    for (int i = 3; i < 12; i++)
        rows += "....................\n";
    EXPECT_EQ(read(dir / "typed.txt"), "# Tiny Ring\n" + rows);
    // The code beside it is the one the window showed, and holds the level.
    std::string code = read(dir / "typed.code");
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(code, editor_view().code + "\n");
    LevelText from_code, from_text;
    std::string error;
    ASSERT_TRUE(level_from_code(editor_view().code, from_code, error)) << error;
    ASSERT_TRUE(level_from_text(read(dir / "typed.txt"), from_text, error)) << error;
    EXPECT_EQ(from_code.vrl, from_text.vrl);
    EXPECT_EQ(from_code.name, "Tiny Ring");
}

TEST_F(EditorSession, MouseAndKeysUndoAndRedo)
{
    edit_new(model, (dir / "m.txt").string());
    run({once([] {
             mouse(SDL_MOUSEBUTTONDOWN, 3 * 16 + 8, 8 + 8, SDL_BUTTON_LEFT);   // the palette's '#'
             mouse(SDL_MOUSEBUTTONDOWN, cell_x(0), cell_y(2), SDL_BUTTON_LEFT);
             mouse(SDL_MOUSEMOTION, cell_x(1), cell_y(2), 0);
             mouse(SDL_MOUSEMOTION, cell_x(2), cell_y(2), 0);
             mouse(SDL_MOUSEBUTTONUP, cell_x(2), cell_y(2), SDL_BUTTON_LEFT);
             mouse(SDL_MOUSEBUTTONDOWN, cell_x(1), cell_y(2), SDL_BUTTON_RIGHT);
             mouse(SDL_MOUSEBUTTONUP, cell_x(1), cell_y(2), SDL_BUTTON_RIGHT);
         }),
         once([] {
             EXPECT_EQ(std::string(editor_model().level.cells[2], 4), "#.#.");
             EXPECT_EQ(editor_model().cursor_col, 1) << "the cursor follows the mouse";
             key(SDLK_z, KMOD_LCTRL);
         }),
         once([] {
             EXPECT_EQ(std::string(editor_model().level.cells[2], 4), "###.") << "the right click undone";
             key(SDLK_z, KMOD_LCTRL);
         }),
         once([] {
             EXPECT_EQ(std::string(editor_model().level.cells[2], 4), "....") << "the stroke is one step";
             key(SDLK_y, KMOD_LCTRL);
             key(SDLK_y, KMOD_LCTRL);
         }),
         once([] { EXPECT_EQ(std::string(editor_model().level.cells[2], 4), "#.#."); }),
         // Unsaved: Escape asks, N stays, Y leaves without writing.
         once([] { key(SDLK_ESCAPE); }),
         once([] {
             EXPECT_EQ(editor_view().mode, MODE_ASK_LEAVE);
             key(SDLK_n);
         }),
         once([] {
             EXPECT_EQ(editor_view().mode, MODE_EDIT);
             key(SDLK_ESCAPE);
             key(SDLK_y);
         })});
    EXPECT_FALSE(fs::exists(dir / "m.txt"));
}

// The verdicts of a solvable, an unsolvable and a budget-limited level; the
// window keeps drawing frames while the solver works.
TEST_F(EditorSession, VerdictsArriveWhileFramesGoOn)
{
    struct Case {
        std::string text;
        double seconds;
        SolveStatus status;
        const char* line;
    } cases[] = {
        {"# r\n.ooo\n.S.o\n.ooo\n", 5, SOLVE_FOUND, "SOLVABLE: 8 MOVES, 18 S SPARE, 6 FORCED, 8 NODES"},
        {"# r\n.ooo\n.S.o\n.ooo\n.....o\n", 5, SOLVE_UNSOLVABLE,
         "UNSOLVABLE: NOBODY CAN REACH THE TILE AT COLUMN 6, ROW 4"},
        {hard_field_text(), 0.3, SOLVE_UNKNOWN,
         "UNKNOWN: NO ANSWER WITHIN THE BUDGET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        open(c.text);
        budget.seconds = c.seconds;
        static uint64_t asked_at;
        static std::string shown;
        run({once([] { asked_at = editor_view().frames; }), wait_verdict(), once([] {
                 shown.clear();
                 for (const std::string& line : editor_status_lines())
                     shown += (shown.empty() ? "" : " ") + line;
                 key(SDLK_ESCAPE);
             })});
        EXPECT_EQ(editor_view().verdict.status, c.status);
        EXPECT_EQ(shown, c.line);
        if (c.status == SOLVE_UNKNOWN) {
            EXPECT_GT(editor_view().frames - asked_at, 3u) << "frames went on while the solver worked";
        }
        TearDown();
    }
}

// An edit during a long search: the search is dropped and the verdict that
// comes is the new layout's (within milliseconds, not after the minute the
// old search was allowed).
TEST_F(EditorSession, NewestEditWins)
{
    open(hard_field_text());
    budget.seconds = 60;
    static int start_col, start_row;
    for (int row = 0; row < LEVEL_ROWS; row++)
        for (int col = 0; col < LEVEL_COLS; col++)
            if (model.level.cells[row][col] == 'S') {
                start_col = col;
                start_row = row;
            }
    static int frames_waited;
    frames_waited = 0;
    run({[] { return ++frames_waited == 5; },   // the search is under way
         once([] {
             EXPECT_FALSE(editor_view().verdict_ready);
             // Take the start away: the new layout has no start.
             mouse(SDL_MOUSEBUTTONDOWN, cell_x(start_col), cell_y(start_row), SDL_BUTTON_RIGHT);
             mouse(SDL_MOUSEBUTTONUP, cell_x(start_col), cell_y(start_row), SDL_BUTTON_RIGHT);
         }),
         wait_verdict(), once([] {
             EXPECT_EQ(editor_view().verdict.status, SOLVE_BAD_LEVEL);
             EXPECT_EQ(editor_view().verdict.message, "no start: the hero would fall at once");
             key(SDLK_ESCAPE);
             key(SDLK_y);
         })});
}

// F5 runs the real level loop on the layout: here the hero steps off into
// the hole beside the start, the fall screen is confirmed, and the editor
// is back with the layout as it was.
TEST_F(EditorSession, TestPlayComesBackWithTheLayoutIntact)
{
    open("# r\n.ooo\n.S.o\n.ooo\n");
    static std::string before;
    before = edit_text(model.level);
    static uint64_t generation;
    generation = model.generation;
    static int play_polls;
    play_polls = 0;
    run({wait_verdict(), once([] { key(SDLK_F5); }),
         [] {
             // Inside the level loop: confirm every screen, walk left.
             if (editor_view().test_plays == 1) {
                 headless_set_key_held(SDLK_LEFT, false);
                 return true;
             }
             play_polls++;
             headless_set_key_held(SDLK_LEFT, true);
             if (play_polls % 10 == 0)
                 key(SDLK_RETURN);
             return false;
         },
         once([] {
             EXPECT_EQ(edit_text(editor_model().level), before);
             EXPECT_EQ(editor_model().generation, generation);
             EXPECT_FALSE(editor_model().dirty);
             EXPECT_TRUE(editor_view().verdict_ready) << "the verdict is kept";
             EXPECT_EQ(game.lives, 0) << "the game's own state is restored";
         }),
         once([] { EXPECT_EQ(field_cell(2, 2).state, SOLID) << "the field shows the layout again"; }),
         leave()});
    EXPECT_GT(play_polls, 10);
}

// F6 plays the solver's route on the field and ends back in editing.
TEST_F(EditorSession, RoutePlaysOutAndReturns)
{
    open("# r\n.ooo\n.S.o\n.ooo\n");
    static bool all_gone;
    all_gone = false;
    run({wait_verdict(), once([] { key(SDLK_F6); }), [] { return editor_view().mode == MODE_ROUTE; },
         [] {
             if (editor_view().mode == MODE_ROUTE && summary.tiles_left == 0)
                 all_gone = true;
             return editor_view().mode == MODE_EDIT;
         },
         leave()});
    EXPECT_TRUE(all_gone) << "the route breaks every tile";
}

} // namespace
