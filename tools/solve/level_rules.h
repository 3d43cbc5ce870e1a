// The rules every shipped level meets, checked by the level gate and used
// by the level generator to pick proposals. Each rule returns a sentence
// naming what is wrong, so a failing gate says what to redraw.
#pragma once
#include <string>
#include <vector>

#include "design_checks.h"
#include "level_tags.h"
#include "measures.h"

// A level source with what its comments declare about it.
struct LevelSource {
    std::string set;       // "normal" or "classic"
    int number = 0;
    std::string name;
    Grid grid;
    // "; symmetric by design": the level may repeat itself turned or
    // flipped (at most four such levels per set).
    bool symmetric_by_design = false;
    // "; teaches waiting": the one level of a set whose route stands still
    // on a double tile in front of the only way on.
    bool teaches_waiting = false;
    // "; idea: ..." the level's idea in a player's words; "; needs: ..."
    // the tags (level_tags.h) it must prove; "; group: ..." the theme of
    // the group the level opens.
    std::string idea;
    std::vector<std::string> needs;
    std::string group;
};

LevelSource source_of_text(const std::string& set, int number, const std::string& text);

// Everything the rules look at for one level.
struct LevelFacts {
    LevelSource source;
    LevelMeasures measures;
    double overlap = 0;         // highest shape overlap with an earlier level of the set
    double typed_overlap = 0;   // the same, tile kinds compared too
    int overlap_with = 0;       // that earlier level's number
    int typed_overlap_with = 0;
    double mirror = 0;
    // Combinations of tile kinds the route needs that no earlier level of
    // the set needed (the level table's New column).
    int new_combinations = 0;
};

// Overlap and mirror figures of `level` against the earlier levels.
void compare_shapes(LevelFacts& facts, const std::vector<LevelSource>& earlier);

struct RuleBreak {
    std::string rule;   // short key: decisions, walker, waiting, spare, hidden, overlap, similar, typed,
                        // mirror, teleport, symmetric, start, end, order (a level easier than the
                        // one before), steep (more than twice as hard), combination, teach, and
                        // the idea rules: idea, tag, decoration, parts, group
    std::string text;   // what is wrong, in figures
};

// What the idea rules look at: the proofs of the tags the level needs,
// its rails, arrows and teleport pair tried as holes, and its Parts.
struct IdeaFacts {
    std::vector<TagProof> needs;
    std::vector<Ornament> ornaments;
    PartsFigure parts;
};

// The most pieces a level's field may fall into at a cut the route
// crosses once: the finales of the normal set are one piece.
int most_parts(const std::string& set, int number);

// The rules about a level's idea: an idea line and tags, every tag
// proven, no decoration, Parts, and a theme for each classic group.
// Keys: idea, tag, decoration, parts, group.
std::vector<RuleBreak> idea_rule_breaks(const LevelSource& source, const IdeaFacts& facts);

// Works out the idea facts of a level: each needed tag proven with
// `seconds` for its searches, every rail, arrow and teleport pair tried as
// holes, and Parts on `route` (the solver's route through the level).
IdeaFacts idea_facts_of(const LevelSource& source, const std::vector<int>& route, double seconds);

// The level table's cells for the idea facts, and back: "home, rail NOT
// PROVEN" lists the needed tags with the verdict of those not proven;
// "2" counts decoration, "1 (+1 unsettled)" adds pieces the solver gave up
// on.
std::string tags_cell(const std::vector<TagProof>& needs);
std::vector<TagProof> tags_of_cell(const std::string& cell);
std::string decoration_cell(const std::vector<Ornament>& ornaments);
std::vector<Ornament> decoration_of_cell(const std::string& cell);

// The share of the clock a route must leave: at least 25 %, and for a
// level that needs the clock at most 25 % and at least 8 %.
bool needs_clock(const LevelSource& source);

// One entry per rule the level breaks; empty when it meets them all.
std::vector<RuleBreak> level_rule_breaks(const LevelFacts& facts);

// The teaching groups of a set, first and last level of each.
std::vector<std::pair<int, int>> level_groups(const std::string& set);

// The groups of a set that must bring a combination of tiles no earlier
// level needed, first and last level of each.
std::vector<std::pair<int, int>> combination_groups(const std::string& set);

// The rules about a whole set (facts in level order, from 1): how many
// levels are symmetric by design, how the groups rise, which groups bring
// nothing new, where each tag is taught.
std::vector<RuleBreak> set_rule_breaks(const std::string& set, const std::vector<LevelFacts>& levels);

// What the ordering compares: search nodes (their geometric mean over the
// orders) and hidden decisions together, as their geometric mean. A level
// whose orders differ more than tenfold is ordered by hidden decisions
// alone (set_rule_breaks).
double felt_difficulty(const LevelMeasures& m);
