// A solver's verdict as one line of text and back, for the browser's
// editor: its verdict is searched in a module of its own (a worker, or the
// page between frames), and only text crosses between the two.
#pragma once
#include <string>

#include "solver.h"

std::string verdict_to_wire(const SolveResult& r);
// False for text that is not a verdict (the result is then left as is).
bool verdict_from_wire(const std::string& wire, SolveResult& r);
