// The browser editor's verdict module (verdict.js, verdict.wasm): the
// solver and the game's rules, nothing to draw or play. edit_verdict.js
// runs it in a worker; where the page may start none, on the page's own
// thread, where the search hands the thread back every few milliseconds so
// the editor keeps drawing and taking input.
#include "solver.h"
#include "verdict_wire.h"

#include <emscripten.h>

#include <atomic>
#include <string>

namespace {

// A turn of the search on the page's thread: well within one of the
// editor's frames (33 ms), so the two share it without a frame missed.
constexpr double TURN_MS = 8.0;

std::atomic<bool> cancelled{false};
double turn_started = 0;
std::string answer;

// Lets the page run for a moment and says whether this search is still
// wanted once it is back.
EM_ASYNC_JS(int, give_the_page_its_turn, (), {
    await new Promise(function(resume) { setTimeout(resume, 0); });
    return Module.searchCancelled ? 1 : 0;
});

void take_turns()
{
    if (emscripten_get_now() - turn_started < TURN_MS)
        return;
    if (give_the_page_its_turn())
        cancelled = true;
    turn_started = emscripten_get_now();
}

} // namespace

// The verdict on a level as verdict_wire text. `in_turns` on the page's
// thread (call it through ccall with async: true), 0 in a worker.
extern "C" EMSCRIPTEN_KEEPALIVE const char* verdict_solve(const uint8_t* vrl, int size, double seconds, double nodes,
                                                          int in_turns)
{
    SolveOptions options;
    options.time_limit_s = seconds;
    options.node_budget = (uint64_t)nodes;
    cancelled = false;
    options.cancel = &cancelled;
    if (in_turns) {
        turn_started = emscripten_get_now();
        options.pause_point = take_turns;
    }
    answer = verdict_to_wire(solve_level(vrl, size, options));
    return answer.c_str();
}
