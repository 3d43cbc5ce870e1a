/*
 * Runs the solver on one background thread on the newest layout posted by request(), while callers
 * only post and poll. Every shared field is guarded by mutex_ except cancel_, which the solver
 * reads unlocked. wake_ signals new work or shutdown, and idle_ the end of a search. A result is
 * kept only if its search was not cancelled and its generation is still the newest.
 */
#include "verdict.h"

// thread_ is declared last, so every other member exists before run() starts.
VerdictWorker::VerdictWorker(VerdictBudget budget) : budget_(budget), thread_([this] { run(); }) {}

VerdictWorker::~VerdictWorker()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        // Cancelling makes a running search return early, so join() need not wait out its budget.
        cancel_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void VerdictWorker::request(uint64_t generation, const std::vector<uint8_t>& vrl)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = vrl;
        job_generation_ = generation;
        has_job_ = true;
        cancel_ = true;   // the search in progress is for an older layout
    }
    wake_.notify_all();
}

bool VerdictWorker::result_for(uint64_t generation, SolveResult& out)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!has_result_ || result_generation_ != generation)
        return false;
    out = result_;
    return true;
}

void VerdictWorker::pause()
{
    std::unique_lock<std::mutex> lock(mutex_);
    has_job_ = false;
    cancel_ = true;
    idle_.wait(lock, [this] { return !busy_; });
}

void VerdictWorker::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || has_job_; });
        if (stop_)
            return;
        std::vector<uint8_t> vrl = std::move(job_);
        uint64_t generation = job_generation_;
        has_job_ = false;
        busy_ = true;
        // A request arriving after the unlock sets it again.
        cancel_ = false;
        lock.unlock();

        started_++;
        SolveOptions options;
        options.time_limit_s = budget_.seconds;
        options.node_budget = budget_.nodes;
        options.cancel = &cancel_;
        SolveResult r = solve_level(vrl.data(), (int)vrl.size(), options);

        lock.lock();
        busy_ = false;
        // A cancelled search proves nothing; a newer request is waiting.
        if (!cancel_ && generation == job_generation_) {
            result_ = std::move(r);
            result_generation_ = generation;
            has_result_ = true;
        }
        idle_.notify_all();
    }
}
