// The walk of walk_proof.h without its move numbers: how often the hero
// takes each move, not when. Every route of the game takes a set of moves
// in which each single tile is entered and left once, each double twice,
// every other cell is left as often as it is entered (but for the start
// and the end), every cell used hangs together with the start, and there
// are no more moves than the clock allows. So "no such set of moves"
// proves "no route", and the model grows with the field, not with the
// clock, which keeps it small on the large levels where the walk proof
// gives up.
//
// The other way round, a set of moves that hangs together can be walked
// from the start as one walk (it has an Euler trail), which is proposed
// as a candidate for the caller to play on the rules.
#pragma once
#include <atomic>

#include "walk_proof.h"

// Looks for such a set of moves; gives up after `seconds` or when `cancel`
// is set. UNDECIDED also when the model cannot give a candidate walk
// (ground that leads one way only to other ground is left uncounted).
WalkAnswer find_tour(const WalkGraph& graph, int max_moves, double seconds, const std::atomic<bool>* cancel);

// The same model asked only whether the set of moves can exist, for the
// search to cut a state with: true when it cannot. The SAT solver may spend
// `conflicts` conflicts on each of a few rounds (an effort, not a time, so
// the search takes the same path on every machine); false when that is not
// enough to tell, or in a build without a SAT library.
bool tour_impossible(const WalkGraph& graph, int max_moves, int conflicts, const std::atomic<bool>* cancel);
