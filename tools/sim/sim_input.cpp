/*
 * Turns the text of a vorp-sim input file into SimFrames. nlohmann::json parses it,
 * parse_sim_input checks for a top-level object with a "frames" array, and each element goes to
 * parse_frame, which reads the optional "held", "mouse" and "t" members through json_int. Members
 * a frame leaves out keep SimFrame's defaults, and unknown members are ignored. The first bad
 * frame stops parsing, and its index is put before the error.
 */
#include "sim_input.h"

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// A whole number within [min, max]. A hand-written input may hold 8.0, a
// huge number or one past the integer types, so floating values are
// range-checked before they are converted.
bool json_int(const Json& v, long long min, long long max, long long& out)
{
    // Signed integers are compared with both bounds directly.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        long long n = v.get<long long>();
        if (n < min || n > max)
            return false;
        out = n;
        return true;
    }
    // The library stores non-negative integers as unsigned, so most values land here; only max is
    // checked, which is enough for the callers, whose min is always 0.
    if (v.is_number_unsigned()) {
        unsigned long long n = v.get<unsigned long long>();
        if (n > (unsigned long long)max)
            return false;
        out = (long long)n;
        return true;
    }
    if (!v.is_number_float())
        return false;
    double d = v.get<double>();
    // The negated comparison also rejects NaN. The range check comes before the cast because
    // casting an out-of-range double is undefined. A fractional part fails the round trip: 8.0
    // gives 8, but 8.5 is refused.
    if (!(d >= (double)min && d <= (double)max) || d != (double)(long long)d)
        return false;
    out = (long long)d;
    return true;
}

const Json* member(const Json& object, const char* name)
{
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

bool parse_frame(const Json& v, SimFrame& f, std::string& error)
{
    if (!v.is_object()) {
        error = "a frame is not an object";
        return false;
    }
    long long n = 0;
    if (const Json* held = member(v, "held")) {
        // A negative value fails json_int, and any bit outside SIM_HELD_MASK fails the mask test.
        if (!json_int(*held, 0, INT_MAX, n) || (n & ~SIM_HELD_MASK) != 0) {
            error = "\"held\" must be a combination of the button bits 0x01..0x40 and 0x200";
            return false;
        }
        f.held = (int)n;
    }
    if (const Json* mouse = member(v, "mouse")) {
        long long x = 0, y = 0;
        if (!mouse->is_array() || mouse->size() != 2 || !json_int((*mouse)[0], 0, 65535, x) ||
            !json_int((*mouse)[1], 0, 65535, y)) {
            error = "\"mouse\" must be [x, y] with whole numbers from 0 to 65535";
            return false;
        }
        f.has_mouse = true;
        f.mouse_x = (int)x;
        f.mouse_y = (int)y;
    }
    if (const Json* t = member(v, "t")) {
        if (!json_int(*t, 0, UINT32_MAX, n)) {
            error = "\"t\" must be a whole number of milliseconds from 0 to 4294967295";
            return false;
        }
        f.has_t = true;
        f.t = (uint32_t)n;
    }
    return true;
}

} // namespace

bool parse_sim_input(const std::string& text, std::vector<SimFrame>& frames, std::string& error)
{
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        // Malformed text, or a number past what a double holds (1e3200).
        // The library's message names the line and column; its tag is noise.
        std::string what = e.what();
        // The library's message starts with a bracketed tag such as
        // "[json.exception.parse_error.101] "; everything up to and including "] " is dropped.
        size_t tag_end = what.find("] ");
        error = tag_end == std::string::npos ? what : what.substr(tag_end + 2);
        return false;
    }
    const Json* list = doc.is_object() ? member(doc, "frames") : nullptr;
    if (!list || !list->is_array()) {
        error = "expected an object with a \"frames\" array";
        return false;
    }
    // Cleared only once the document's shape is accepted. After a bad frame, frames still holds
    // the frames that came before it.
    frames.clear();
    for (size_t i = 0; i < list->size(); i++) {
        SimFrame f;
        if (!parse_frame((*list)[i], f, error)) {
            error = "frame " + std::to_string(i) + ": " + error;
            return false;
        }
        frames.push_back(f);
    }
    return true;
}
