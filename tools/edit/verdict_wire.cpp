/*
 * Turns a SolveResult into one space-separated line tagged v1 and back. The order is fixed:
 * status, the scalar figures, the walk flag as 0 or 1, held and moves each as a count then values,
 * and the reason cells as a count then column-row pairs, with the message after them. Parsing
 * fills a local result and copies it out only after every field has been read.
 */
#include "verdict_wire.h"

#include <sstream>

namespace {

void put_list(std::ostringstream& out, const std::vector<int>& values)
{
    // A list goes out as its size, then its values: {4, 7} becomes " 2 4 7".
    out << ' ' << values.size();
    for (int v : values)
        out << ' ' << v;
}

bool get_list(std::istringstream& in, std::vector<int>& values)
{
    size_t count = 0;
    // The cap keeps a damaged count from driving a huge resize.
    if (!(in >> count) || count > 1000000)
        return false;
    values.resize(count);
    for (int& v : values)
        if (!(in >> v))
            return false;
    return true;
}

} // namespace

// The numbers first, the message last: it is free text and runs to the end.
std::string verdict_to_wire(const SolveResult& r)
{
    std::ostringstream out;
    out << "v1 " << (int)r.status << ' ' << r.frames << ' ' << r.seconds_left << ' ' << r.time_limit << ' '
        << r.breakable << ' ' << r.forced_moves << ' ' << r.nodes << ' ' << r.elapsed_s << ' '
        << (r.proved_by_walk ? 1 : 0);
    put_list(out, r.held);
    put_list(out, r.moves);
    out << ' ' << r.reason_cells.size();
    for (auto [col, row] : r.reason_cells)
        out << ' ' << col << ' ' << row;
    out << ' ' << r.message;
    return out.str();
}

bool verdict_from_wire(const std::string& wire, SolveResult& r)
{
    std::istringstream in(wire);
    std::string tag;
    int status = 0, walk = 0;
    SolveResult got;
    if (!(in >> tag) || tag != "v1" || !(in >> status) || status < SOLVE_FOUND || status > SOLVE_UNKNOWN)
        return false;
    got.status = (SolveStatus)status;
    if (!(in >> got.frames >> got.seconds_left >> got.time_limit >> got.breakable >> got.forced_moves >> got.nodes >>
          got.elapsed_s >> walk))
        return false;
    got.proved_by_walk = walk != 0;
    if (!get_list(in, got.held) || !get_list(in, got.moves))
        return false;
    size_t cells = 0;
    if (!(in >> cells) || cells > 1000)
        return false;
    got.reason_cells.resize(cells);
    for (auto& [col, row] : got.reason_cells)
        if (!(in >> col >> row))
            return false;
    // Skips the one separating space; reading up to a NUL keeps any spaces inside the message.
    if (in.get() == ' ')
        std::getline(in, got.message, '\0');
    r = std::move(got);
    return true;
}
