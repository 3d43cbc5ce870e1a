// The browser side of the live verdict. The page has one thread, so the
// search runs in a module of its own (edit_verdict.js: a worker, or the
// page's thread in short turns between frames); the editor only hands it
// the layout and reads the answer as text when it is there. Nothing here
// waits, and the search never touches the editor's play-field.
#include "verdict.h"
#include "verdict_wire.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

EM_JS(void, verdict_ask, (double generation, const uint8_t* vrl, int size, double seconds, double nodes), {
    VorpVerdict.request(generation, HEAPU8.slice(vrl, vrl + size), seconds, nodes);
});

// The answer for `generation` as text in memory the caller frees, or null.
EM_JS(char*, verdict_answer, (double generation), {
    var wire = VorpVerdict.answer(generation);
    if (wire === null)
        return 0;
    var size = lengthBytesUTF8(wire) + 1;
    var text = _malloc(size);
    stringToUTF8(wire, text, size);
    return text;
});

EM_JS(void, verdict_stop, (), { VorpVerdict.stop(); });

} // namespace

VerdictWorker::VerdictWorker(VerdictBudget budget) : budget_(budget) {}

VerdictWorker::~VerdictWorker()
{
    stop_ = true;
    verdict_stop();
}

void VerdictWorker::request(uint64_t generation, const std::vector<uint8_t>& vrl)
{
    job_generation_ = generation;
    has_job_ = true;
    busy_ = true;
    started_++;
    verdict_ask((double)generation, vrl.data(), (int)vrl.size(), budget_.seconds, (double)budget_.nodes);
}

bool VerdictWorker::result_for(uint64_t generation, SolveResult& out)
{
    if (!has_result_ || result_generation_ != generation) {
        char* wire = verdict_answer((double)generation);
        if (!wire)
            return false;
        bool read = verdict_from_wire(wire, result_);
        free(wire);
        if (!read)
            return false;
        result_generation_ = generation;
        has_result_ = true;
        if (generation == job_generation_)
            busy_ = false;
    }
    out = result_;
    return true;
}

void VerdictWorker::pause()
{
    // The search is elsewhere and cannot disturb test play; it is stopped
    // only so that play has the machine to itself.
    has_job_ = false;
    busy_ = false;
    verdict_stop();
}

// No thread of its own here: the verdict module is the worker.
void VerdictWorker::run() {}
