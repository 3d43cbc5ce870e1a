// The editor's live verdict, the two costs an author feels: the problem
// check that runs on the window thread after every edit (it must stay far
// below a 33 ms frame), and the time from handing a layout to the worker to
// its verdict, for a middling and for the hardest shipped level.
#include "edit_model.h"
#include "verdict.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

EditModel open_level(const char* number)
{
    std::ifstream in(std::string(VORP_SOURCE_DIR) + "/assets/levels/normal/" + number + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    EditModel m;
    std::string error;
    edit_load_text(m, text.str(), error);
    return m;
}

// One edit as the window makes it: set a cell (which re-checks the level)
// and build the level bytes handed to the worker.
void bm_edit_and_check(benchmark::State& state)
{
    EditModel m = open_level("048");
    char flip[2] = {'o', 'O'};
    int n = 0;
    for (auto _ : state) {
        edit_set_cell(m, 0, 11, flip[n++ & 1]);
        std::vector<uint8_t> vrl = edit_vrl(m.level);
        benchmark::DoNotOptimize(vrl.data());
    }
}
BENCHMARK(bm_edit_and_check);

void bm_verdict(benchmark::State& state, const char* number)
{
    EditModel m = open_level(number);
    std::vector<uint8_t> vrl = edit_vrl(m.level);
    VerdictBudget budget;
    budget.seconds = 60;
    VerdictWorker worker(budget);
    uint64_t generation = 0;
    SolveResult r;
    for (auto _ : state) {
        worker.request(++generation, vrl);
        while (!worker.result_for(generation, r))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    state.counters["nodes"] = (double)r.nodes;
}
BENCHMARK_CAPTURE(bm_verdict, level_016, "016")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(bm_verdict, level_048, "048")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
