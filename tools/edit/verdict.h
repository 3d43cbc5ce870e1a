// The live verdict: the solver runs on a worker thread on the newest layout
// handed to it. A newer layout cancels the search in progress, and a result
// is only ever taken for the generation it was asked for, so the window
// never shows the verdict of a layout that is gone and never waits.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "solver.h"

struct VerdictBudget {
    double seconds = 3.0;     // wall-clock time per search
    uint64_t nodes = 0;       // states per search, 0 for no limit
};

class VerdictWorker {
public:
    explicit VerdictWorker(VerdictBudget budget);
    ~VerdictWorker();
    VerdictWorker(const VerdictWorker&) = delete;
    VerdictWorker& operator=(const VerdictWorker&) = delete;

    // Asks for the verdict of `vrl` as generation `generation`; any search
    // for an older generation is cancelled. Never blocks on a search.
    void request(uint64_t generation, const std::vector<uint8_t>& vrl);
    // The result for `generation` once it is there.
    bool result_for(uint64_t generation, SolveResult& out);
    // Stops the search in progress and waits until the worker is idle, so
    // the window thread may use the game's own field (test play). A later
    // request starts it again.
    void pause();
    // Searches started since construction (tests watch cancellation).
    uint64_t searches_started() const { return started_.load(); }

private:
    void run();

    VerdictBudget budget_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<uint8_t> job_;
    uint64_t job_generation_ = 0;
    bool has_job_ = false;
    bool busy_ = false;
    bool stop_ = false;
    uint64_t result_generation_ = 0;
    bool has_result_ = false;
    SolveResult result_;
    std::atomic<bool> cancel_{false};
    std::atomic<uint64_t> started_{0};
    std::thread thread_;
};
