// The filters against the memory floor (a memcpy of the 614,400-byte window),
// and a whole play frame. The last line printed is each filter's time as a
// ratio to the memcpy, taken from the best repetition of each, with the
// repetitions of all benchmarks interleaved so that load from elsewhere on
// the machine hits them alike.
#include "frames.h"

#include "game/field.h"
#include "game/level.h"
#include "video/display.h"
#include "video/filters.h"
#include "video/headless.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr size_t WINDOW_BYTES = 640 * 480 * 2;

SDL_Surface* bench_frame = nullptr;
SDL_Surface* bench_window = nullptr;

const char* const FILTER_KEYS[6] = {"none", "simple", "scale2x", "bilinear", "scanline", "blur"};

// Benchmark names in the order of the final table.
std::vector<std::string> registered;

template <class... Args>
benchmark::internal::Benchmark* add(const std::string& name, Args&&... args)
{
    registered.push_back(name);
    return benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...);
}

void bm_memcpy(benchmark::State& state)
{
    std::vector<uint8_t> from(WINDOW_BYTES, 0x5A), to(WINDOW_BYTES);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), WINDOW_BYTES);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * WINDOW_BYTES);
}

void bm_filter(benchmark::State& state, int index, int isa)
{
    if (!filter_select_isa(isa)) {
        state.SkipWithError("not supported by this processor");
        return;
    }
    for (auto _ : state) {
        filter_run(index, bench_frame, bench_window);
        benchmark::DoNotOptimize(bench_window->pixels);
        benchmark::ClobberMemory();
    }
    filter_select_isa(filter_best_isa());
    state.SetBytesProcessed((int64_t)state.iterations() * WINDOW_BYTES);
}

// The library shows a partial update at most once per display refresh
// (60 Hz), while the game shows one frame every 33 ms. The frames are paced
// past that limit, so that every one of them is shown as in the game; the
// waits are not timed.
constexpr auto FRAME_PACE = std::chrono::milliseconds(17);
constexpr int PACED_FRAMES = 16;

enum class Change {
    HERO,     // the hero a pixel further each frame, as when he walks
    SCREEN,   // every pixel, as on a screen change or the credits scroll
};

// Background, tiles, top bar, hero, cracks and HUD drawn, then filtered and
// shown on the dummy video driver.
void bm_play_frame(benchmark::State& state, int filter, Change change)
{
    if (!headless_display_start(filter)) {
        state.SkipWithError("no headless display");
        return;
    }
    load_level(1, 0);
    place_hero();
    const int start_x = hero.hero_x;
    // The first frame after the display starts touches every page of the
    // freshly allocated screen, window and texture: a cost of the start, paid
    // once in the game, that would otherwise land on one of the few timed
    // frames.
    draw_play_frame_for_bench();
    present_frame(screen);
    auto next = std::chrono::steady_clock::now() + FRAME_PACE;
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_until(next);
        next = std::chrono::steady_clock::now() + FRAME_PACE;
        state.ResumeTiming();
        frame++;
        if (change == Change::HERO)
            hero.hero_x = start_x + frame % 16;
        draw_play_frame_for_bench();
        if (change == Change::SCREEN && frame % 2) {
            Uint16* p = (Uint16*)screen->pixels;
            for (int i = 0; i < screen->pitch / 2 * screen->h; i++)
                p[i] ^= 0x0841;
        }
        present_frame(screen);
    }
    hero.hero_x = start_x;
    headless_display_stop();
}

void register_benchmarks()
{
    add("memcpy_614400", bm_memcpy);
    for (int index = FILTER_SIMPLE; index <= FILTER_BLUR; index++) {
        std::string name = std::string("filter/") + FILTER_KEYS[index];
        add(name, bm_filter, index, filter_best_isa());
        // The other vector widths, for comparison and for machines that lack
        // the wider units.
        for (int isa = 0; isa < FILTER_ISA_COUNT; isa++)
            if (isa != filter_best_isa() && filter_isa_supported(isa))
                add(name + "/" + filter_isa_names[isa], bm_filter, index, isa);
    }
    for (int filter = 0; filter <= FILTER_BLUR; filter++)
        add(std::string("play_frame/") + FILTER_KEYS[filter], bm_play_frame, filter, Change::HERO)
            ->Iterations(PACED_FRAMES);
    for (int filter = 0; filter <= FILTER_BLUR; filter++)
        add(std::string("screen_change/") + FILTER_KEYS[filter], bm_play_frame, filter, Change::SCREEN)
            ->Iterations(PACED_FRAMES);
}

// Collects every repetition and prints one table at the end: with the
// repetitions interleaved, results arrive out of order.
class TableReporter : public benchmark::BenchmarkReporter {
public:
    struct Times {
        std::vector<double> real_ns, cpu_ns;
        std::string error;
    };
    std::map<std::string, Times> times;

    bool ReportContext(const Context& context) override
    {
        PrintBasicContext(&GetErrorStream(), context);
        return true;
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            std::string name = run.run_name.str();
            // Paced rows carry their fixed iteration count in the name.
            size_t fixed = name.find("/iterations:");
            if (fixed != std::string::npos)
                name.erase(fixed);
            Times& t = times[name];
            if (run.error_occurred) {
                t.error = run.error_message;
                continue;
            }
            t.real_ns.push_back(run.GetAdjustedRealTime() * multiplier(run.time_unit));
            t.cpu_ns.push_back(run.GetAdjustedCPUTime() * multiplier(run.time_unit));
        }
    }

    // The best processor time of the benchmark's repetitions: the one least
    // disturbed by whatever else the machine was doing.
    double best(const std::string& name) const
    {
        auto it = times.find(name);
        if (it == times.end() || it->second.cpu_ns.empty())
            return 0;
        return *std::min_element(it->second.cpu_ns.begin(), it->second.cpu_ns.end());
    }

    void Finalize() override
    {
        double floor = best("memcpy_614400");
        printf("%-26s %12s %12s %12s %10s\n", "benchmark", "median real", "median cpu", "best cpu", "x memcpy");
        for (const std::string& name : registered) {
            if (!times.count(name))
                continue;
            const Times& t = times[name];
            if (t.cpu_ns.empty()) {
                printf("%-26s %s\n", name.c_str(), t.error.c_str());
                continue;
            }
            printf("%-26s %9.1f us %9.1f us %9.1f us", name.c_str(), median(t.real_ns) / 1000,
                   median(t.cpu_ns) / 1000, best(name) / 1000);
            if (floor > 0 && name.rfind("filter", 0) == 0)
                printf(" %10.2f", best(name) / floor);
            printf("\n");
        }
    }

private:
    static double multiplier(benchmark::TimeUnit unit)
    {
        return unit == benchmark::kSecond        ? 1e9
               : unit == benchmark::kMillisecond ? 1e6
               : unit == benchmark::kMicrosecond ? 1e3
                                                 : 1;
    }
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // Defaults that a flag on the command line can still override.
    std::vector<char*> args = {argv[0]};
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char repetitions[] = "--benchmark_repetitions=9";
    char min_time[] = "--benchmark_min_time=0.05";
    args.push_back(interleave);
    args.push_back(repetitions);
    args.push_back(min_time);
    for (int i = 1; i < argc; i++)
        args.push_back(argv[i]);
    int count = (int)args.size();
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;

    // The realistic frame is drawn on the headless display, which the play
    // frame benchmarks then restart with each filter.
    const char* what = "";
    if (headless_display_start(0)) {
        load_level(1, 0);
        place_hero();
    }
    bench_frame = make_bench_frame(&what);
    headless_display_stop();
    bench_window = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, 0xF800, 0x07E0, 0x001F, 0);
    benchmark::AddCustomContext("filter source", what);
    benchmark::AddCustomContext("filter vector width", filter_isa_names[filter_best_isa()]);

    register_benchmarks();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double floor = reporter.best("memcpy_614400");
    if (floor <= 0)
        return 0;
    printf("filters x memcpy:");
    for (int index = FILTER_SIMPLE; index <= FILTER_BLUR; index++) {
        double t = reporter.best(std::string("filter/") + FILTER_KEYS[index]);
        if (t > 0)
            printf(" %s=%.1f", FILTER_KEYS[index], t / floor);
    }
    printf("\n");
    return 0;
}
