// The quit loop: the real game (build/vorp) started again and again on the
// dummy drivers in an empty folder, and ended at a random moment 0.1 to 2 s
// after its start by each of the four ways a player ends it: SIGINT
// (Ctrl+C), SIGTERM (logout), the window's close request and EXIT in the
// main menu. Half of the signal and close runs land in the intro, the
// credits or the menu; the other half 0.1 to 2 s after the stand-in player
// has reached level 1 (3 s after start). EXIT is chosen as soon as the
// menu is up (about 2.5 s after start: the intro cannot be skipped before
// its lettering has arrived), the clicks starting 0.1 to 2 s after start.
// Every run must exit with status 0 within 10 s and leave a whole vorp.cfg
// and vorp.hi and no temporary file.
//
// The close request, the keys and the clicks come from quit_driver.c,
// loaded into the game with LD_PRELOAD; the signals from here. The quit
// time is taken from the moment the game saw the quit (the driver's stamp)
// or was sent the signal, to the moment the process was reaped.
//
// VORP_QUIT_RUNS (default 24) sets the number of runs, VORP_QUIT_JOBS (2)
// how many play at once, VORP_QUIT_SEED the random seed, VORP_QUIT_LABEL
// the words the summary line starts with ("quit loop"; make quit-soak says
// "quit soak"), VORP_QUIT_WAYS a subset of the ways ("EXIT" or
// "SIGINT,close") and VORP_QUIT_GAME another build of the game to try.
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum Way { WAY_SIGINT, WAY_SIGTERM, WAY_CLOSE, WAY_EXIT, WAY_COUNT };
const char* const WAY_NAMES[WAY_COUNT] = {"SIGINT", "SIGTERM", "close", "EXIT"};

constexpr long long HANG_NS = 10'000'000'000LL;
// Runs of the level kind get their quit this much later: on an idle
// machine the stand-in player has passed the intro (which cannot be
// skipped before its lettering has arrived), the credits, the menu and the
// level start by then, and plays the level (or sits in its pause menu).
constexpr int LEVEL_REACHED_MS = 3000;

long long now_ns()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

long env_number(const char* name, long fallback)
{
    const char* v = getenv(name);
    return v && *v ? strtol(v, nullptr, 10) : fallback;
}

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whether the process has its handler for `sig` in place yet (SigCgt of
// /proc/PID/status). A signal before that ends a game that has not started
// by the system's default; what is tested here is the quit of a game.
bool catches(pid_t pid, int sig)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

struct QuitRun {
    int number = 0;
    Way way = WAY_SIGINT;
    bool level = false;        // heads for a level before the quit
    int quit_ms = 0;           // after start
    fs::path dir;
    pid_t pid = -1;
    long long started = 0;
    long long signalled = 0;   // when the signal went, 0 before
    long long ended = 0;
    int status = 0;
};

std::string describe(const QuitRun& r)
{
    return "run " + std::to_string(r.number) + " (" + WAY_NAMES[r.way] + (r.level ? " in a level" : "") + " at " +
           std::to_string(r.quit_ms) + " ms)";
}

void start(QuitRun& r)
{
    r.dir = make_scratch_dir("quit");
    if (r.dir.empty()) {
        ADD_FAILURE() << "mkdtemp: " << strerror(errno);
        return;
    }
    fs::create_symlink(fs::path(VORP_BUILD_DIR) / "data", r.dir / "data");
    std::string plan = r.level ? "level" : "";
    if (r.way == WAY_CLOSE)
        plan += ",close@" + std::to_string(r.quit_ms);
    if (r.way == WAY_EXIT)
        plan += ",exit@" + std::to_string(r.quit_ms);
    const char* other = getenv("VORP_QUIT_GAME");
    std::string game = other && *other ? other : std::string(VORP_BUILD_DIR) + "/vorp";
    std::string stamp = (r.dir / "stamp").string();
    std::string out = (r.dir / "out.txt").string();
    r.started = now_ns();
    r.pid = fork();
    if (r.pid == 0) {
        if (chdir(r.dir.c_str()) != 0)
            _exit(126);
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("VORP_QUIT_PLAN", plan.c_str(), 1);
        setenv("VORP_QUIT_STAMP", stamp.c_str(), 1);
        setenv("LD_PRELOAD", VORP_QUIT_DRIVER, 1);
        // A sanitized game wants its runtime first; the driver only wraps
        // one call.
        std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
        setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
        execl(game.c_str(), game.c_str(), (char*)nullptr);
        _exit(127);
    }
}

// What is wrong with a finished run, or "".
std::string verdict(const QuitRun& r, long long& quit_ns)
{
    quit_ns = -1;
    if (r.ended == 0)
        return "did not end within 10 s of its quit";
    if (WIFSIGNALED(r.status))
        return std::string("ended by signal ") + strsignal(WTERMSIG(r.status)) +
               (WCOREDUMP(r.status) ? " (core dumped)" : "");
    if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0)
        return "exit status " + std::to_string(WEXITSTATUS(r.status));
    std::string cfg = read_text(r.dir / "vorp.cfg");
    int lines = (int)std::count(cfg.begin(), cfg.end(), '\n');
    if (lines != 31 || cfg.rfind("mus_volume=", 0) != 0 || cfg.find("\ngfxmode=") == std::string::npos ||
        cfg.back() != '\n')
        return "vorp.cfg not whole (" + std::to_string(cfg.size()) + " bytes, " + std::to_string(lines) + " lines)";
    std::error_code ec;
    auto hi = fs::file_size(r.dir / "vorp.hi", ec);
    if (ec || hi != 66)
        return "vorp.hi not whole (" + (ec ? ec.message() : std::to_string(hi) + " bytes") + ")";
    for (const auto& e : fs::directory_iterator(r.dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("vorp.cfg.", 0) == 0 || name.rfind("vorp.hi.", 0) == 0)
            return "temporary file " + name + " left behind";
    }
    long long quit_at = r.signalled;
    if (r.way == WAY_CLOSE || r.way == WAY_EXIT) {
        std::string stamp = read_text(r.dir / "stamp");
        quit_at = stamp.empty() ? 0 : std::stoll(stamp);
    }
    if (quit_at <= 0)
        return "the quit was never handed to the game";
    quit_ns = r.ended - quit_at;
    return "";
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    size_t i = (size_t)(p * (double)(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

std::string times(const std::vector<double>& ms)
{
    char text[128];
    snprintf(text, sizeof text, "median %.0f ms, 90%% %.0f ms, 99%% %.0f ms, max %.0f ms", percentile(ms, 0.5),
             percentile(ms, 0.9), percentile(ms, 0.99), ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
    return text;
}

TEST(QuitLoop, EveryWayOfQuittingExitsZeroWithBothFilesWhole)
{
    const int runs = (int)env_number("VORP_QUIT_RUNS", 24);
    const int jobs = std::max(1, (int)env_number("VORP_QUIT_JOBS", 2));
    const char* label = getenv("VORP_QUIT_LABEL") ? getenv("VORP_QUIT_LABEL") : "quit loop";
    std::mt19937 rng((unsigned)env_number("VORP_QUIT_SEED", (long)time(nullptr)));
    std::uniform_int_distribution<int> moment(100, 2000);

    std::vector<Way> ways;
    const char* only = getenv("VORP_QUIT_WAYS");
    for (int w = 0; w < WAY_COUNT; w++)
        if (!only || !*only || strstr(only, WAY_NAMES[w]))
            ways.push_back((Way)w);
    ASSERT_FALSE(ways.empty()) << "VORP_QUIT_WAYS names none of SIGINT, SIGTERM, close, EXIT";
    const int way_count = (int)ways.size();

    std::vector<QuitRun> active;
    int next = 0, failures = 0;
    std::vector<double> quit_ms[WAY_COUNT];
    std::vector<double> all_ms;
    std::map<std::string, int> kinds;
    while (next < runs || !active.empty()) {
        while (next < runs && (int)active.size() < jobs) {
            QuitRun r;
            r.number = next + 1;
            r.way = ways[(size_t)(next % way_count)];
            // Signals and the close request land in the intro, credits or
            // menu on every other round, in a level on the others.
            r.level = r.way != WAY_EXIT && (next / way_count) % 2 == 1;
            r.quit_ms = moment(rng) + (r.level ? LEVEL_REACHED_MS : 0);
            start(r);
            if (r.pid <= 0) {
                ADD_FAILURE() << describe(r) << ": fork failed";
                failures++;
            } else {
                active.push_back(r);
            }
            next++;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        long long t = now_ns();
        for (size_t i = 0; i < active.size();) {
            QuitRun& r = active[i];
            bool signal_way = r.way == WAY_SIGINT || r.way == WAY_SIGTERM;
            int sig = r.way == WAY_SIGINT ? SIGINT : SIGTERM;
            if (signal_way && !r.signalled && t - r.started >= r.quit_ms * 1'000'000LL && catches(r.pid, sig)) {
                kill(r.pid, sig);
                r.signalled = now_ns();
            }
            int status = 0;
            pid_t done = waitpid(r.pid, &status, WNOHANG);
            // The deadline runs from the quit moment (or from the signal).
            long long deadline = (r.signalled ? r.signalled : r.started + r.quit_ms * 1'000'000LL) + HANG_NS;
            if (done == 0 && now_ns() > deadline) {
                kill(r.pid, SIGKILL);
                waitpid(r.pid, &status, 0);
                r.ended = 0;
            } else if (done == r.pid) {
                r.ended = now_ns();
                r.status = status;
            } else {
                i++;
                continue;
            }
            long long quit_ns = -1;
            std::string why = verdict(r, quit_ns);
            if (why.empty()) {
                quit_ms[r.way].push_back((double)quit_ns / 1e6);
                all_ms.push_back((double)quit_ns / 1e6);
                kinds[std::string(WAY_NAMES[r.way]) + (r.level ? " in a level" : "")]++;
                fs::remove_all(r.dir);
            } else {
                failures++;
                ADD_FAILURE() << describe(r) << ": " << why << "\n--- its output (kept in " << r.dir.string()
                              << "):\n" << read_text(r.dir / "out.txt");
            }
            active.erase(active.begin() + (long)i);
        }
    }
    printf("%s: %d runs, %d failures\n", label, runs, failures);
    printf("  quit time, all runs: %s\n", times(all_ms).c_str());
    for (int w = 0; w < WAY_COUNT; w++)
        printf("  %-8s %4zu runs: %s\n", WAY_NAMES[w], quit_ms[w].size(), times(quit_ms[w]).c_str());
    for (const auto& [kind, count] : kinds)
        printf("  %s: %d\n", kind.c_str(), count);
    fflush(stdout);
    EXPECT_EQ(failures, 0);
}

} // namespace
