// The stop signal both SAT proofs give CaDiCaL: the proof's time is up, or
// the caller (the editor, on a newer change) has asked it to stop.
#pragma once
#include <cadical.hpp>

#include <atomic>
#include <chrono>

class SatDeadline : public CaDiCaL::Terminator {
public:
    SatDeadline(double seconds, const std::atomic<bool>* cancel)
        : end_(std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds))),
          cancel_(cancel)
    {
    }
    bool terminate() override
    {
        return (cancel_ && cancel_->load(std::memory_order_relaxed)) || std::chrono::steady_clock::now() > end_;
    }

private:
    std::chrono::steady_clock::time_point end_;
    const std::atomic<bool>* cancel_;
};
