/*
 * Answers for a build without a SAT library: every query comes back undecided or false, and
 * nothing is ever proved.
 */
#include "tour_proof.h"
#include "walk_proof.h"

bool walk_proof_available()
{
    return false;
}

WalkAnswer find_walk(const WalkGraph&, int, double, const std::atomic<bool>*)
{
    // An empty answer has kind UNDECIDED and neither moves nor cells.
    return {};
}

WalkAnswer find_tour(const WalkGraph&, int, double, const std::atomic<bool>*)
{
    return {};
}

bool tour_impossible(const WalkGraph&, int, int, const std::atomic<bool>*)
{
    return false;
}
