/*
 * Runs the editor's window. Each frame drains SDL events into key and mouse handlers that call the
 * edit_model functions, asks the verdict worker about any new layout generation, then advances
 * either the route replay or the still field, and draws. All state sits in file-scope globals that
 * run_editor binds to one EditModel and resets on entry, so the helpers rely on model being set
 * while the loop runs. Drawing reuses the game's own field: field_generation records which layout
 * it holds, and setting it to 0 forces sync_field to reload after test play or a route. Test play
 * borrows the global GameState and restores it afterwards.
 */
#include "editor.h"

#include "core/game_state.h"
#include "game/field.h"
#include "game/field_draw.h"
#include "game/level_text.h"
#include "game/level_loop.h"
#include "game/play_step.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "video/display.h"
#include "video/pictures.h"
#include "video/text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr int TILE = 16;
constexpr int FIELD_TOP = 48;
constexpr int PALETTE_Y = 8;
constexpr int STATUS_Y = 25;
constexpr int STATUS_LINES = 3;
constexpr int LINE_CHARS = 40;
constexpr int NAME_CHARS = 30;
// Frames a message from say stays in the status lines; ROUTE_END_FRAMES is how long the route's
// last position is held after its final recorded input.
constexpr int MESSAGE_FRAMES = 90;
constexpr int ROUTE_END_FRAMES = 30;

// One editor window's state; run_editor resets all of it, and model points at the caller's
// EditModel only while run_editor runs. left_down and right_down record which button began the
// current stroke.
EditorView view;
EditModel* model = nullptr;
int message_frames = 0;
uint64_t field_generation = 0;   // layout now in the game's field
bool test_play_wanted = false;
bool leave = false;
bool left_down = false, right_down = false;

// Restarts the countdown, so a newer message replaces the old one and gets the full time.
void say(const std::string& text)
{
    view.message = text;
    message_frames = MESSAGE_FRAMES;
}

// ---- keys --------------------------------------------------------------

// The character a key press types, on a US layout when the library gives
// no character of its own.
char typed_char(const SDL_keysym& k)
{
    // A printable ASCII character from the library wins over the key symbol, so non-US layouts
    // still type what they show.
    if (k.unicode > 0 && k.unicode < 127)
        return (char)k.unicode;
    // Keys outside printable ASCII type nothing; without Shift the symbol itself is the character.
    if (k.sym < 32 || k.sym > 126)
        return 0;
    char c = (char)k.sym;
    if (!(k.mod & KMOD_SHIFT))
        return c;
    if (c >= 'a' && c <= 'z')
        return (char)(c - 'a' + 'A');
    // The two strings pair up by position: Shift with '2' finds '2' at index 1 of plain and gives
    // shifted[1], '@'.
    static const char* const plain = "1234567890-=[]\\;',./`";
    static const char* const shifted = "!@#$%^&*()_+{}|:\"<>?~";
    const char* at = strchr(plain, c);
    return at ? shifted[at - plain] : c;
}

// Sets 0 and 2 pick their own sheets; any other value falls to pic_tiles1.
SDL_Surface* tile_sheet(int set)
{
    return set == 0 ? pic_tiles0 : set == 2 ? pic_tiles2 : pic_tiles1;
}

// pic_tiles is the sheet the field drawing uses, so the view's set and the drawn sheet change
// together.
void choose_picture_set(int set)
{
    view.picture_set = set;
    pic_tiles = tile_sheet(set);
}

// The field holds the model's layout, at rest, for drawing.
void sync_field()
{
    // Reloads only when the layout generation moved since the last load, so a still level costs
    // nothing per frame; route and test play store 0 here to force a reload.
    if (field_generation == model->generation)
        return;
    std::vector<uint8_t> vrl = edit_vrl(model->level);
    load_level_bytes(vrl.data(), (int)vrl.size());
    reset_animations();
    hero.facing = 5;   // the background stands still while editing
    field_generation = model->generation;
}

void start_route()
{
    // A route exists only for SOLVE_FOUND; otherwise the message tells a pending verdict from one
    // with no route.
    if (!view.verdict_ready || view.verdict.status != SOLVE_FOUND) {
        say(view.verdict_ready ? "NO ROUTE TO SHOW" : "THE SOLVER IS STILL THINKING");
        return;
    }
    // The level is loaded afresh and the hero placed at its start so the recorded inputs replay
    // from the beginning, not from the edited field.
    std::vector<uint8_t> vrl = edit_vrl(model->level);
    load_level_bytes(vrl.data(), (int)vrl.size());
    reset_animations();
    place_hero();
    field_sound = nullptr;
    field_generation = 0;   // the field now shows play, not the layout
    view.route_frame = 0;
    view.mode = MODE_ROUTE;
}

// Zeroing field_generation makes the next sync_field put the layout back at rest in place of the
// played position.
void stop_route()
{
    view.mode = MODE_EDIT;
    field_generation = 0;
}

// One recorded input drives one real play frame; afterwards the counter runs on without input.
// With 120 inputs, frames 0..119 play, 120..149 only hold the end, and the call that reaches 150
// stops the route.
void route_step()
{
    const std::vector<int>& held = view.verdict.held;
    if (view.route_frame < (int)held.size()) {
        play_one_frame(held_direction(held[(size_t)view.route_frame]), summary.time_left);
    }
    view.route_frame++;
    if (view.route_frame >= (int)held.size() + ROUTE_END_FRAMES)
        stop_route();
}

// When the path has no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is shown.
void save()
{
    std::string error;
    if (edit_save(*model, error))
        say(model->problems.empty() ? "SAVED " + model->path.substr(model->path.rfind('/') + 1)   // the font has no '/'
                                    : "SAVED WITH " + std::to_string(model->problems.size()) + " PROBLEM(S)");
    else
        say(error);
}

// Unsaved changes lead to the Y/N prompt; a clean level leaves at once.
void ask_to_leave()
{
    if (model->dirty)
        view.mode = MODE_ASK_LEAVE;
    else
        leave = true;
}

// Space stands for a hole. A palette character also becomes the brush, so mouse painting carries
// on with the tile last typed. The cursor advances even when edit_set_cell changed nothing.
void type_cell(char c)
{
    if (c == ' ')
        c = '.';
    if (!level_char_known(c))
        return;
    if (std::find(PALETTE, PALETTE + PALETTE_SIZE, c) != PALETTE + PALETTE_SIZE)
        view.brush = c;
    edit_set_cell(*model, model->cursor_col, model->cursor_row, c);
    // Typing runs along the row like text.
    edit_move_cursor(*model, 1, 0);
}

// Enter hands the draft to edit_set_name; Escape drops it and keeps the old name. The draft is
// capped at NAME_CHARS (30).
void key_in_name(const SDL_keysym& k)
{
    if (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) {
        edit_set_name(*model, view.name_draft);
        view.mode = MODE_EDIT;
    } else if (k.sym == SDLK_ESCAPE) {
        view.mode = MODE_EDIT;
    } else if (k.sym == SDLK_BACKSPACE) {
        if (!view.name_draft.empty())
            view.name_draft.pop_back();
    } else {
        char c = typed_char(k);
        // '~' ends a text for the small font; it cannot be part of a name.
        if (c >= 32 && c != '~' && (int)view.name_draft.size() < NAME_CHARS)
            view.name_draft += c;
    }
}

void key_in_edit(const SDL_keysym& k)
{
    // Every Ctrl combination returns here, so Ctrl+S never also types 's'; Ctrl+Shift+Z is tested
    // before plain Ctrl+Z because both carry the z symbol.
    bool ctrl = (k.mod & KMOD_CTRL) != 0;
    if (ctrl) {
        if (k.sym == SDLK_s)
            save();
        else if (k.sym == SDLK_z && (k.mod & KMOD_SHIFT))
            edit_redo(*model);
        else if (k.sym == SDLK_z)
            edit_undo(*model);
        else if (k.sym == SDLK_y)
            edit_redo(*model);
        return;
    }
    switch (k.sym) {
    case SDLK_UP: edit_move_cursor(*model, 0, -1); return;
    case SDLK_DOWN: edit_move_cursor(*model, 0, 1); return;
    case SDLK_LEFT: edit_move_cursor(*model, -1, 0); return;
    case SDLK_RIGHT: edit_move_cursor(*model, 1, 0); return;
    // Home and End move along the row only; Return goes to the start of the next row like text.
    case SDLK_HOME: model->cursor_col = 0; return;
    case SDLK_END: model->cursor_col = LEVEL_COLS - 1; return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        model->cursor_col = 0;
        edit_move_cursor(*model, 0, 1);
        return;
    // Moves left before clearing, so Backspace erases the cell before the cursor, while Delete
    // clears the one under it.
    case SDLK_BACKSPACE:
        edit_move_cursor(*model, -1, 0);
        edit_set_cell(*model, model->cursor_col, model->cursor_row, '.');
        return;
    case SDLK_DELETE: edit_set_cell(*model, model->cursor_col, model->cursor_row, '.'); return;
    case SDLK_F2:
        view.name_draft = model->level.name;
        view.mode = MODE_NAME;
        return;
    // Only a flag: the main loop starts test play after the event queue has been drained.
    case SDLK_F5: test_play_wanted = true; return;
    case SDLK_F6: start_route(); return;
    // Adding 2 mod 3 steps the set backwards: 1, 0, 2, 1.
    case SDLK_F7: choose_picture_set((view.picture_set + 2) % 3); return;
    case SDLK_ESCAPE: ask_to_leave(); return;
    default: break;
    }
    // Keys not handled above type their character into the grid.
    char c = typed_char(k);
    if (c)
        type_cell(c);
}

void on_key(const SDL_keysym& k)
{
    // During a route any key only ends the replay. At the leave prompt only Y, N and Escape act;
    // other keys are ignored.
    switch (view.mode) {
    case MODE_NAME: key_in_name(k); break;
    case MODE_ASK_LEAVE:
        if (k.sym == SDLK_y)
            leave = true;
        else if (k.sym == SDLK_n || k.sym == SDLK_ESCAPE)
            view.mode = MODE_EDIT;
        break;
    case MODE_ROUTE: stop_route(); break;
    case MODE_EDIT: key_in_edit(k); break;
    }
}

// ---- mouse -------------------------------------------------------------

void logical(int& x, int& y)
{
    // A non-zero filter_index means the window is scaled by two, so window coordinates are halved
    // to logical pixels.
    if (filter_index != 0) {
        x >>= 1;
        y >>= 1;
    }
}

// Points outside the field, including the whole header, give false. Example: (50, 70) gives col
// 50/16 = 3 and row (70-48)/16 = 1.
bool cell_at(int x, int y, int& col, int& row)
{
    if (y < FIELD_TOP || x < 0 || x >= LEVEL_COLS * TILE || y >= FIELD_TOP + LEVEL_ROWS * TILE)
        return false;
    col = x / TILE;
    row = (y - FIELD_TOP) / TILE;
    return true;
}

// The cursor follows the pointer over the field even with no button held, since motion calls this
// too.
void paint_at(int x, int y)
{
    int col, row;
    if (!cell_at(x, y, col, row))
        return;
    model->cursor_col = col;
    model->cursor_row = row;
    if (left_down)
        edit_set_cell(*model, col, row, view.brush);
    else if (right_down)
        edit_set_cell(*model, col, row, '.');
}

void on_mouse_down(const SDL_MouseButtonEvent& b)
{
    int x = b.x, y = b.y;
    logical(x, y);
    if (view.mode == MODE_ROUTE) {
        stop_route();
        return;
    }
    if (view.mode != MODE_EDIT)
        return;
    // Tested in order: a left click on the palette row picks the brush, a left click above it
    // opens the name editor, and only left or right presses elsewhere begin a stroke.
    if (b.button == SDL_BUTTON_LEFT && y >= PALETTE_Y && y < PALETTE_Y + TILE && x < PALETTE_SIZE * TILE) {
        view.brush = PALETTE[x / TILE];
        return;
    }
    if (b.button == SDL_BUTTON_LEFT && y < PALETTE_Y) {
        view.name_draft = model->level.name;
        view.mode = MODE_NAME;
        return;
    }
    if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT)
        return;
    // Both flags are set on each press, so a right press after a left one does not keep painting
    // the brush.
    left_down = b.button == SDL_BUTTON_LEFT;
    right_down = b.button == SDL_BUTTON_RIGHT;
    // The stroke begins before the first paint so that cell joins the same undo step as the drag.
    edit_stroke_begin(*model);
    paint_at(x, y);
}

void on_mouse_up()
{
    // Ends a stroke only if a press began one, so releases after palette or name clicks end
    // nothing.
    if (left_down || right_down)
        edit_stroke_end(*model);
    left_down = right_down = false;
}

void on_mouse_motion(const SDL_MouseMotionEvent& m)
{
    int x = m.x, y = m.y;
    logical(x, y);
    // Painting follows the pointer only in edit mode; paint_at changes cells only while a stroke's
    // button is down.
    if (view.mode == MODE_EDIT)
        paint_at(x, y);
}

void handle(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN: on_key(e.key.keysym); break;
    case SDL_MOUSEBUTTONDOWN: on_mouse_down(e.button); break;
    case SDL_MOUSEBUTTONUP: on_mouse_up(); break;
    case SDL_MOUSEMOTION: on_mouse_motion(e.motion); break;
    case SDL_QUIT:
        if (view.mode == MODE_ASK_LEAVE)
            leave = true;   // a second close means it
        else
            ask_to_leave();
        break;
    default: break;
    }
}

// ---- test play ---------------------------------------------------------

// The real level loop on the layout, as level 1 of a short set whose tile
// sheet is the one chosen here; the editor's layout is untouched by it.
void test_play(VerdictWorker& worker)
{
    // The verdict worker is paused while the level loop runs, and the whole GameState is copied so
    // lives, score and level are put back afterwards; the level number and classic flag follow the
    // chosen picture set.
    worker.pause();
    GameState saved = game;
    game.classic_mode = view.picture_set == 0;
    game.level = view.picture_set == 2 ? 2 : 1;
    game.last_level = 3;
    game.lives = 3;
    game.score = 0;
    game.flawless = 1;
    game.continue_choice = 0;
    game.continue_asked = 0;
    game.game_finished = 0;
    std::vector<uint8_t> vrl = edit_vrl(model->level);
    load_level_bytes(vrl.data(), (int)vrl.size());
    run_level();
    // Read before game is restored, since the restore overwrites it; a window close during test
    // play becomes a leave request below.
    bool closed = game.quit_requested != 0;
    game = saved;
    // Reasserts the chosen sheet after the level loop, and zeroing field_generation reloads the
    // layout over the played field.
    choose_picture_set(view.picture_set);
    field_generation = 0;
    view.test_plays++;
    // The verdict in hand still holds; a pending one is asked for again.
    if (!view.verdict_ready)
        worker.request(model->generation, vrl);
    // Frame pacing starts over after the test-play loop.
    pacing_reset();
    if (closed)
        ask_to_leave();
}

// ---- drawing -----------------------------------------------------------

Uint32 rgb(int r, int g, int b)
{
    return SDL_MapRGB(screen->format, (Uint8)r, (Uint8)g, (Uint8)b);
}

void fill(int x, int y, int w, int h, Uint32 colour)
{
    // The casts match SDL 1.2's SDL_Rect field types.
    SDL_Rect r = {(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h};
    SDL_FillRect(screen, &r, colour);
}

void outline(int x, int y, int size, Uint32 colour)
{
    // Four one-pixel bars: top, bottom, left and right edges of a size-by-size square.
    fill(x, y, size, 1, colour);
    fill(x, y + size - 1, size, 1, colour);
    fill(x, y, 1, size, colour);
    fill(x + size - 1, y, 1, size, colour);
}

// Only what the small font has: letters, digits and a few signs.
std::string printable(const std::string& text)
{
    std::string out;
    for (char c : text) {
        char u = (char)toupper((unsigned char)c);
        bool ok = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || strchr(" !,.+-%:?*()", u);
        // strchr also matches '\0' against the terminator, hence the extra test on u; other
        // characters, '~' among them, become spaces.
        out += ok && u ? u : ' ';
    }
    return out;
}

void small(int x, int y, const std::string& text)
{
    // The appended '~' marks the end of the text for the small font.
    std::string t = printable(text) + "~";
    draw_text_small(screen, x, y, t.c_str());
}

void draw_hero_at(int x, int y)
{
    blit_region(screen, x, y, TILE, TILE, pic_anim, 0, 0, TILE, TILE);
}

void draw_palette_tile(int i, int x, int y)
{
    const TileGlyph& g = *tile_glyph(PALETTE[i]);
    // An empty tile copies work_surface; kind and variant are 1-based column and row in the sheet,
    // and teleports take a column from tile_anim, cycling through four as it counts 0..15.
    if (g.state == EMPTY) {
        blit_region(screen, x, y, TILE, TILE, work_surface, 0, 0, TILE, TILE);
        return;
    }
    int sx = ((int)g.kind - 1) * TILE;
    if (g.state == TELEPORT)
        sx = (tile_anim / 4 + 5) * TILE;
    blit_region(screen, x, y, TILE, TILE, pic_tiles, sx, ((int)g.variant - 1) * TILE, TILE, TILE);
    if (g.start)
        draw_hero_at(x, y);
}

void draw_header()
{
    fill(0, 0, SCREEN_W, FIELD_TOP, rgb(20, 24, 48));
    if (view.mode == MODE_NAME) {
        // The '*' blinks in 8-frame phases after the draft.
        std::string cursor = (view.frames / 8) % 2 ? "*" : " ";
        small(0, 0, "NAME: " + view.name_draft + cursor);
    } else {
        small(0, 0, "NAME: " + (model->level.name.empty() ? std::string("(F2)") : model->level.name));
    }
    // Room for seven 8-pixel characters at the right, such as "TIME 99".
    small(SCREEN_W - 8 * 7, 0, "TIME " + std::to_string(edit_clock(model->level)));

    for (int i = 0; i < PALETTE_SIZE; i++) {
        draw_palette_tile(i, i * TILE, PALETTE_Y);
        if (PALETTE[i] == view.brush)
            outline(i * TILE, PALETTE_Y, TILE, rgb(255, 230, 0));
    }
    // The key hints start 8 pixels right of the palette; the cursor shows 1-based, and a '*' after
    // F6 ROUTE marks unsaved changes.
    int side = PALETTE_SIZE * TILE + 8;
    small(side, PALETTE_Y, "F5 PLAY (" + std::to_string(model->cursor_col + 1) + "," +
                               std::to_string(model->cursor_row + 1) + ")");
    small(side, PALETTE_Y + 8, std::string("F6 ROUTE") + (model->dirty ? " *" : ""));
    fill(0, FIELD_TOP - 1, SCREEN_W, 1, rgb(70, 80, 130));

    std::vector<std::string> lines = editor_status_lines();
    // Only the first three status lines are drawn; further lines are cut.
    for (int i = 0; i < STATUS_LINES && i < (int)lines.size(); i++)
        small(0, STATUS_Y + 8 * i, lines[(size_t)i]);
}

void draw_marks()
{
    for (int row = 0; row < LEVEL_ROWS; row++)
        for (int col = 0; col < LEVEL_COLS; col++)
            if (model->level.cells[row][col] == 'S')
                draw_hero_at(col * TILE, FIELD_TOP + row * TILE);
    // The phase flips every 8 frames: problem outlines show in one phase, the unsolvable reason
    // cells in the other, and the cursor alternates white and grey.
    bool blink = (view.frames / 8) % 2 == 0;
    // Problems whose col or row is below 1 get no outline.
    for (const LevelProblem& p : model->problems)
        if (p.col >= 1 && p.row >= 1 && blink)
            outline((p.col - 1) * TILE, FIELD_TOP + (p.row - 1) * TILE, TILE, rgb(255, 40, 40));
    // What the solver proved in the way of a route, blinking against the
    // problems so both show where they meet.
    if (view.verdict_ready && view.verdict.status == SOLVE_UNSOLVABLE && !blink)
        for (auto [col, row] : view.verdict.reason_cells)
            outline((col - 1) * TILE, FIELD_TOP + (row - 1) * TILE, TILE, rgb(255, 150, 0));
    outline(model->cursor_col * TILE, FIELD_TOP + model->cursor_row * TILE, TILE,
            blink ? rgb(255, 255, 255) : rgb(140, 140, 140));
}

void draw()
{
    fill(0, 0, SCREEN_W, SCREEN_H, rgb(0, 0, 0));
    draw_field(screen);
    // In route mode the hero is drawn at its play position with its facing's frame, and cracks are
    // shown; otherwise the editing marks go on top. The header is drawn last.
    if (view.mode == MODE_ROUTE) {
        blit_region(screen, hero.hero_x, hero.hero_y, TILE, TILE, pic_anim, hero.facing == 5 ? 0 : hero.facing * TILE,
                    0, TILE, TILE);
        draw_cracks(screen);
    } else {
        draw_marks();
    }
    draw_header();
}

// Words of up to LINE_CHARS characters per line.
void wrap(const std::string& text, std::vector<std::string>& out)
{
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(' ', i);
        if (end == std::string::npos)
            end = text.size();
        std::string word = text.substr(i, end - i);
        if (!line.empty() && line.size() + 1 + word.size() > (size_t)LINE_CHARS) {
            out.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + printable(word.substr(0, LINE_CHARS));
        i = end + 1;
    }
    if (!line.empty())
        out.push_back(line);
}

// The small font has no lower case, so the code, which needs it, goes in
// the title bar, where it can also be read off while drawing.
void show_code()
{
    // Called whenever the generation changes, so the title always shows the current code, or none
    // when edit_code returns "".
    view.code = edit_code(model->level);
    std::string caption = "Vorp level editor - " + model->path;
    if (!view.code.empty())
        caption += " - code " + view.code;
    SDL_WM_SetCaption(caption.c_str(), "vorp-edit");
}

} // namespace

const EditorView& editor_view()
{
    return view;
}

// model is null outside run_editor, so this may be called only while the editor runs.
EditModel& editor_model()
{
    return *model;
}

std::vector<std::string> editor_status_lines()
{
    std::vector<std::string> lines;
    // The prompt and route modes replace every other line.
    if (view.mode == MODE_ASK_LEAVE) {
        lines.push_back("UNSAVED CHANGES. LEAVE ANYWAY? Y OR N");
        return lines;
    }
    if (view.mode == MODE_ROUTE) {
        lines.push_back("ROUTE OF THE SOLVER: " + std::to_string(view.verdict.moves.size()) + " MOVES");
        lines.push_back("ANY KEY GOES BACK TO EDITING");
        return lines;
    }
    // Otherwise: the message while its frames last, the verdict, then each problem.
    if (message_frames > 0)
        wrap(view.message, lines);
    const SolveResult& r = view.verdict;
    std::string verdict;
    if (!view.verdict_ready)
        verdict = "CHECKING...";
    else if (r.status == SOLVE_FOUND)
        verdict = "SOLVABLE: " + std::to_string(r.moves.size()) + " moves, " + std::to_string(r.seconds_left) +
                  " s spare, " + std::to_string(r.forced_moves) + " forced, " + std::to_string(r.nodes) + " nodes";
    else if (r.status == SOLVE_UNKNOWN)
        verdict = "UNKNOWN: no answer within the budget";
    else
        verdict = "UNSOLVABLE: " + r.message;
    wrap(verdict, lines);
    for (const LevelProblem& p : model->problems)
        if (!(view.verdict_ready && r.status == SOLVE_BAD_LEVEL && p.text == r.message))
            wrap("PROBLEM: " + p.text, lines);
    return lines;
}

void run_editor(EditModel& m, VerdictBudget budget)
{
    model = &m;
    view = EditorView{};
    leave = false;
    test_play_wanted = false;
    left_down = right_down = false;
    message_frames = 0;
    field_generation = 0;
    game.level = 1;
    // Paths containing "classic/" start on picture set 0, all others on set 1.
    choose_picture_set(m.path.find("classic/") != std::string::npos ? 0 : 1);
    pick_background();
    VerdictWorker worker(budget);
    // Starts at 0 so the first frame always asks for a verdict, since generation starts at 1.
    uint64_t asked = 0;

    pacing_reset();
    while (!leave) {
        plat_frame_start();
        SDL_Event e;
        // Events stop being read once leave is set, so nothing after the decision acts.
        while (!leave && plat_poll_event(&e))
            handle(e);
        if (leave)
            break;
        // The flag is cleared even outside edit mode; after a test play the rest of the frame is
        // skipped and the next starts afresh.
        if (test_play_wanted) {
            test_play_wanted = false;
            if (view.mode == MODE_EDIT)
                test_play(worker);
            continue;
        }
        // A new layout updates the title, asks the worker with the current generation, and hides
        // the old verdict until an answer for this generation arrives.
        if (asked != m.generation) {
            show_code();
            worker.request(m.generation, edit_vrl(m.level));
            asked = m.generation;
            view.verdict_ready = false;
        }
        if (!view.verdict_ready && worker.result_for(m.generation, view.verdict)) {
            view.verdict_ready = true;
            view.verdict_generation = m.generation;
        }
        // tile_anim cycles 0..15 and drives the teleport palette picture.
        tile_anim = (tile_anim + 1) % 16;
        if (view.mode == MODE_ROUTE)
            route_step();
        else
            sync_field();
        draw();
        present_frame(screen);
        pacing_end_frame();
        view.frames++;
        if (message_frames > 0)
            message_frames--;
    }
    // Cleared so nothing keeps using the caller's model after return.
    model = nullptr;
}
