/*
 * Turns level sources and measured figures into lists of rule breaks, each a short key and a
 * sentence carrying the numbers at fault. source_of_text reads a grid with its "# " name and ";"
 * comment lines. compare_shapes then fills a LevelFacts with its overlap against earlier levels,
 * and level_rule_breaks judges that one level from its solver measures. idea_facts_of runs the tag
 * proofs, the ornament trials and Parts for idea_rule_breaks, and the *_cell functions turn those
 * facts into table text and back. set_rule_breaks checks a whole set and indexes its facts by
 * level number, so they must come in level order from level 1.
 */
#include "level_rules.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <cmath>
#include <sstream>

namespace {

// Both numbers always go to snprintf as doubles, so integer figures such as level numbers are
// printed with %.0f; b is 0 when the pattern uses one number. Text longer than the 160-byte buffer
// is cut short by snprintf.
std::string format(const char* pattern, double a, double b = 0)
{
    char text[160];
    snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// Levels up to this number keep their dead ends in plain sight.
int last_open_level(const std::string& set)
{
    // "classic" gives 16 and any other set name gives 24; level_rule_breaks uses this to pick the
    // hidden-decision limit.
    return set == "classic" ? 16 : 24;
}

// Set-wide caps that set_rule_breaks checks: how many levels may be marked symmetric by design,
// and how many breakable tiles the level that first needs a tag may have.
constexpr int MOST_SYMMETRIC_BY_DESIGN = 4;
constexpr int MOST_TILES_TEACHING = 20;

// The text after "; KEY" on a comment line, trimmed; false on other lines.
bool comment_value(const std::string& line, const std::string& key, std::string& value)
{
    // Blanks after the ';' are skipped, so "; idea:" and ";idea:" both match, but the key must
    // follow them directly. A bare ";" line gives npos here and does not match.
    size_t at = line.find_first_not_of(" \t", 1);
    if (line.rfind(";", 0) != 0 || at == std::string::npos || line.compare(at, key.size(), key) != 0)
        return false;
    value = line.substr(at + key.size());
    // Trims blanks and a trailing carriage return; a value that is all blanks, as in "; idea:   ",
    // becomes "".
    size_t a = value.find_first_not_of(" \t"), b = value.find_last_not_of(" \t\r");
    value = a == std::string::npos ? "" : value.substr(a, b - a + 1);
    return true;
}

} // namespace

LevelSource source_of_text(const std::string& set, int number, const std::string& text)
{
    LevelSource s;
    s.set = set;
    s.number = number;
    s.grid = grid_of_text(text);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Only the first "# " line names the level; any later one is ignored.
        if (s.name.empty() && line.rfind("# ", 0) == 0)
            s.name = line.substr(2);
        // Only comment lines carry flags. The two markers count anywhere on such a line, but the
        // keyed values count only right after the ';' and blanks.
        if (line.rfind(";", 0) != 0)
            continue;
        if (line.find("symmetric by design") != std::string::npos)
            s.symmetric_by_design = true;
        if (line.find("teaches waiting") != std::string::npos)
            s.teaches_waiting = true;
        std::string value;
        // A repeated idea or group line overwrites the earlier value, while needs lines add to one
        // another.
        if (comment_value(line, "idea:", value))
            s.idea = value;
        if (comment_value(line, "group:", value))
            s.group = value;
        if (comment_value(line, "needs:", value)) {
            std::istringstream tags(value);
            std::string tag;
            // Tags are split on whitespace, and duplicates are kept.
            while (tags >> tag)
                s.needs.push_back(tag);
        }
    }
    return s;
}

// Keeps the strict maximum for plain and typed overlap separately, starting from the values
// already in facts (0 in a fresh LevelFacts). On a tie the level listed first stays, and with no
// earlier levels both figures and both level numbers are left as they were.
void compare_shapes(LevelFacts& facts, const std::vector<LevelSource>& earlier)
{
    for (const LevelSource& e : earlier) {
        double shape = shape_overlap(facts.source.grid, e.grid, false);
        double typed = shape_overlap(facts.source.grid, e.grid, true);
        if (shape > facts.overlap) {
            facts.overlap = shape;
            facts.overlap_with = e.number;
        }
        if (typed > facts.typed_overlap) {
            facts.typed_overlap = typed;
            facts.typed_overlap_with = e.number;
        }
    }
    // The mirror share depends only on this level's own grid.
    facts.mirror = mirror_share(facts.source.grid);
}

std::vector<RuleBreak> level_rule_breaks(const LevelFacts& f)
{
    std::vector<RuleBreak> breaks;
    const LevelMeasures& m = f.measures;
    const LevelSource& s = f.source;
    // Without a found route the other measures are not judged, so an unsolved level reports just
    // this one break.
    if (m.route.status != SOLVE_FOUND) {
        breaks.push_back({"solved", "the solver finds no route"});
        return breaks;
    }
    // Only level 1 of the normal set is exempt from the decisions and walker rules.
    bool first = s.set == "normal" && s.number == 1;
    if (!first && m.decisions < 3)
        breaks.push_back({"decisions", format("%.0f real decisions, at least 3 wanted", m.decisions)});
    // The first level teaches the controls and holds no choice, so a
    // careful walker cannot miss.
    if (!first && m.walker_share() > 0.9)
        breaks.push_back({"walker", format("a careful random walker wins %.0f %% of plays, at most 90 %% allowed",
                                100 * m.walker_share())});
    // Standing still is allowed either by the teaches-waiting marker or by a "wait" tag in needs.
    bool waits_by_design = s.teaches_waiting || std::find(s.needs.begin(), s.needs.end(), "wait") != s.needs.end();
    if (m.needs_wait && !waits_by_design)
        breaks.push_back({"waiting", "no route without standing still, and the level neither teaches waiting nor needs wait"});
    // The 1e-9 slack stops a share lying exactly on a bound, such as 0.25, from failing through
    // rounding. A clock level must leave between 8 and 25 % of the clock and any other level at
    // least 25 %. For example, a spare share of 0.20 breaks only for a level without the clock
    // tag.
    if (needs_clock(s) && (m.spare_share() < 0.08 - 1e-9 || m.spare_share() > 0.25 + 1e-9))
        breaks.push_back({"spare", format("the solver has %.0f %% of the clock to spare, a clock level wants 8 to 25 %%",
                                100 * m.spare_share())});
    else if (!needs_clock(s) && m.spare_share() < 0.25 - 1e-9)
        breaks.push_back({"spare", format("the solver has %.0f %% of the clock to spare, at least 25 %% wanted",
                                100 * m.spare_share())});
    // Levels up to last_open_level (16 in classic, 24 in the other sets) may hide the dead ends of
    // at most 40 % of their decisions, and later levels 60 %.
    double hidden_limit = s.number <= last_open_level(s.set) ? 0.4 : 0.6;
    if (m.hidden_share() > hidden_limit + 1e-9)
        breaks.push_back({"hidden", format("%.0f %% of the decisions hide their dead end, at most %.0f %% allowed",
                                100 * m.hidden_share(), 100 * hidden_limit)});
    // The two shape limits nest. An overlap of 0.95 adds both "overlap" and "similar", while 0.85
    // adds only "similar".
    if (f.overlap > 0.9 + 1e-9)
        breaks.push_back({"overlap", format("shape overlaps level %.0f by %.2f, at most 0.90 allowed", f.overlap_with, f.overlap)});
    if (f.overlap > 0.8 + 1e-9)
        breaks.push_back({"similar", format("shape overlaps level %.0f by %.2f, at most 0.80 allowed", f.overlap_with,
                                  f.overlap)});
    if (f.typed_overlap > 0.5 + 1e-9)
        breaks.push_back({"typed", format("tiles overlap level %.0f by %.2f, at most 0.50 allowed", f.typed_overlap_with,
                                f.typed_overlap)});
    // Mirroring is excused only for levels marked symmetric by design; set_rule_breaks caps how
    // many of those a set has.
    if (f.mirror > 0.25 + 1e-9 && !s.symmetric_by_design)
        breaks.push_back({"mirror", format("%.0f %% of the breakable tiles mirror another part of the level, at most 25 %%",
                                100 * f.mirror)});
    // The digits 1 to 5 draw a teleport end on top of another tile. Any such digit in the grid
    // adds one teleport break, however many there are.
    for (const std::string& row : s.grid)
        if (row.find_first_of("12345") != std::string::npos) {
            breaks.push_back({"teleport", "a teleport end hides under a plain tile; draw it as T"});
            break;
        }
    return breaks;
}

bool needs_clock(const LevelSource& source)
{
    return std::find(source.needs.begin(), source.needs.end(), "clock") != source.needs.end();
}

int most_parts(const std::string& set, int number)
{
    // Levels 44 and on in the normal set must stay one piece; every other level may fall into two.
    return set == "normal" && number >= 44 ? 1 : 2;
}

std::vector<RuleBreak> idea_rule_breaks(const LevelSource& s, const IdeaFacts& facts)
{
    std::vector<RuleBreak> breaks;
    // In classic, only a level that opens a group of more than one level must name its theme; the
    // levels later in a group are not checked.
    if (s.set == "classic" && s.group.empty())
        for (auto [first, last] : level_groups(s.set))
            if (s.number == first && first != last)
                breaks.push_back({"group", "opens a group but has no \"; group:\" line naming its theme"});
    if (s.idea.empty())
        breaks.push_back({"idea", "no \"; idea:\" line saying what the level is about"});
    if (s.needs.empty())
        breaks.push_back({"idea", "no \"; needs:\" line naming the tags the level proves"});
    // Unknown tags are reported here and skipped by the proof check below, so each unknown tag
    // gives one break rather than two.
    for (const std::string& tag : s.needs)
        if (!known_tag(tag))
            breaks.push_back({"idea", "\"" + tag + "\" is not a tag of the vocabulary"});
    // Proofs rebuilt from a table cell by tags_of_cell may carry any tag name, which is why
    // known_tag is checked again here.
    for (const TagProof& p : facts.needs)
        if (p.verdict != TAG_PROVEN && known_tag(p.tag))
            breaks.push_back({"tag", "the tag " + p.tag + " is " + verdict_text(p.verdict) + ": " + p.denial});
    for (const Ornament& o : facts.ornaments) {
        // An ornament whose removal leaves the level unsolvable is needed by the level, so it
        // breaks no rule.
        if (o.without == SOLVE_UNSOLVABLE)
            continue;
        std::string where;
        // Builds a text such as " at column 3, row 2 and column 4, row 2" from the ornament's
        // cells.
        for (auto [col, row] : o.cells)
            where += (where.empty() ? " at column " : " and column ") + std::to_string(col) + ", row " +
                     std::to_string(row);
        // Ornaments rebuilt from a table cell have no cells, so they get this general sentence:
        // "is" for SOLVE_FOUND and "may be" for anything else.
        if (o.cells.empty())
            breaks.push_back({"decoration", std::string("a rail, arrow or teleport pair ") +
                                                (o.without == SOLVE_FOUND ? "is" : "may be") +
                                                " decoration (vorp-levelcheck names it)"});
        else if (o.without == SOLVE_FOUND)
            breaks.push_back({"decoration", "the " + o.kind + where + " is decoration: made a hole, the level has a route of " +
                                                std::to_string(o.route_moves) + " moves"});
        else if (o.without == SOLVE_UNKNOWN)
            breaks.push_back({"decoration", "the " + o.kind + where + " may be decoration: the solver gave up without it"});
    }
    int most = most_parts(s.set, s.number);
    // A nonzero parts.col means a cut was located, so its cell is named; a col of 0 gives only the
    // piece count.
    if (facts.parts.parts > most)
        breaks.push_back({"parts", (facts.parts.col ? "cut at column " + std::to_string(facts.parts.col) + ", row " +
                                                          std::to_string(facts.parts.row) + " the field falls into "
                                                    : std::string("the field is ")) +
                                       std::to_string(facts.parts.parts) + " pieces, at most " + std::to_string(most) +
                                       " allowed"});
    return breaks;
}

IdeaFacts idea_facts_of(const LevelSource& source, const std::vector<int>& route, double seconds)
{
    IdeaFacts facts;
    std::vector<uint8_t> vrl;
    // A grid that does not build gives empty facts. idea_rule_breaks still checks the source for
    // idea, needs and unknown tags.
    if (!level_of_grid(source.grid, vrl))
        return facts;
    TagOptions options;
    options.seconds = seconds;
    // Only known tags are proved, so facts.needs may be shorter than source.needs.
    for (const std::string& tag : source.needs)
        if (known_tag(tag))
            facts.needs.push_back(prove_tag(tag, source.grid, options));
    // The ornament trials get min(seconds, 3) rather than the full time given for the tag proofs.
    facts.ornaments = try_without_ornaments(source.grid, std::min(seconds, 3.0));
    facts.parts = parts_of(source.grid, vrl, route);
    return facts;
}

// Proven tags are written bare, and the others are followed by their verdict. For example, home
// proven and rail not proven give "home, rail NOT PROVEN".
std::string tags_cell(const std::vector<TagProof>& needs)
{
    std::string cell;
    for (const TagProof& p : needs) {
        if (!cell.empty())
            cell += ", ";
        cell += p.tag;
        if (p.verdict != TAG_PROVEN)
            cell += std::string(" ") + verdict_text(p.verdict);
    }
    return cell;
}

std::vector<TagProof> tags_of_cell(const std::string& cell)
{
    std::vector<TagProof> needs;
    std::istringstream in(cell);
    std::string entry;
    // Splits the cell on commas. The first word of each entry is the tag and the rest, joined with
    // single spaces, is the verdict. No verdict means proven, "NOT PROVEN" means not proven, any
    // other text means unsettled, and blank entries are skipped.
    while (std::getline(in, entry, ',')) {
        std::istringstream words(entry);
        TagProof p;
        std::string verdict, more;
        if (!(words >> p.tag))
            continue;
        while (words >> more)
            verdict += (verdict.empty() ? "" : " ") + more;
        p.verdict = verdict.empty() ? TAG_PROVEN : verdict == verdict_text(TAG_NOT_PROVEN) ? TAG_NOT_PROVEN : TAG_UNSETTLED;
        // The cell keeps no denial text, so every rebuilt proof gets this same sentence.
        p.denial = "see vorp-levelcheck";
        needs.push_back(p);
    }
    return needs;
}

std::string decoration_cell(const std::vector<Ornament>& ornaments)
{
    // Counts the ornaments shown to be decoration and those the solver gave up on; needed and
    // malformed ones are not counted. Two found and one unknown give "2 (+1 unsettled)", and with
    // none unsettled the bracket is left out.
    int found = 0, unsettled = 0;
    for (const Ornament& o : ornaments) {
        found += o.without == SOLVE_FOUND;
        unsettled += o.without == SOLVE_UNKNOWN;
    }
    return std::to_string(found) + (unsettled ? " (+" + std::to_string(unsettled) + " unsettled)" : "");
}

std::vector<Ornament> decoration_of_cell(const std::string& cell)
{
    std::vector<Ornament> out;
    // atoi reads the leading count and stops at the space, and non-numeric text gives 0; the
    // unsettled count is read just after "(+".
    int found = atoi(cell.c_str()), unsettled = 0;
    size_t plus = cell.find("(+");
    if (plus != std::string::npos)
        unsettled = atoi(cell.c_str() + plus + 2);
    // Rebuilds the found ornaments first and then the unsettled ones, all without cells. For
    // example, "2 (+1 unsettled)" gives two SOLVE_FOUND entries and one SOLVE_UNKNOWN entry.
    for (int i = 0; i < found + unsettled; i++) {
        Ornament o;
        o.kind = "rail, arrow or teleport pair (see vorp-levelcheck)";
        o.without = i < found ? SOLVE_FOUND : SOLVE_UNKNOWN;
        out.push_back(o);
    }
    return out;
}

std::vector<std::pair<int, int>> level_groups(const std::string& set)
{
    // Bounds are level numbers from 1, inclusive at both ends. Classic has four groups of eight,
    // and any other set name gets the normal layout.
    if (set == "classic")
        return {{1, 8}, {9, 16}, {17, 24}, {25, 32}};
    return {{1, 1}, {2, 5}, {6, 9}, {10, 12}, {13, 16}, {17, 20}, {21, 23}, {24, 27}, {28, 43}, {44, 48}};
}

std::vector<std::pair<int, int>> combination_groups(const std::string& set)
{
    // The single tiles and the long mixed stretch teach no new tile, so
    // they must ask for new ways of stepping over the known ones.
    if (set == "normal")
        return {{2, 5}, {28, 43}};
    // Sets other than normal have no combination groups.
    return {};
}

double felt_difficulty(const LevelMeasures& m)
{
    // Both figures are floored at 1 so that a zero never wipes out the other. For example, 400
    // mean nodes with 4 hidden decisions give sqrt(1600) = 40, and 400 nodes with 0 hidden give
    // 20.
    return std::sqrt(std::max(m.mean_nodes, 1.0) * std::max(m.hidden, 1));
}

std::vector<RuleBreak> set_rule_breaks(const std::string& set, const std::vector<LevelFacts>& levels)
{
    std::vector<RuleBreak> breaks;
    int symmetric = 0, waiting = 0;
    for (const LevelFacts& f : levels) {
        symmetric += f.source.symmetric_by_design;
        waiting += f.source.teaches_waiting;
    }
    if (symmetric > MOST_SYMMETRIC_BY_DESIGN)
        breaks.push_back({"symmetric", set + ": " + std::to_string(symmetric) + " levels symmetric by design, at most " +
                         std::to_string(MOST_SYMMETRIC_BY_DESIGN)});
    // More than one teaches-waiting level in a set is a break.
    if (waiting > 1)
        breaks.push_back({"waiting", set + ": " + std::to_string(waiting) + " levels teach waiting, one is enough"});
    for (auto [first, last] : level_groups(set)) {
        // Groups of one level, and groups reaching past the facts given, are skipped, so a partial
        // set is checked only through its last complete group.
        if (first == last || last > (int)levels.size())
            continue;
        std::string group = set + " " + std::to_string(first) + "-" + std::to_string(last) + ": ";
        // levels[n - 1] is level n, which holds only while the facts start at level 1 with none
        // missing.
        const LevelMeasures& opening = levels[first - 1].measures;
        const LevelMeasures& closing = levels[last - 1].measures;
        // A group must open easy for the random walker (at least 30 % wins) and close hard (at
        // most 5 %).
        if (opening.walker_share() < 0.3)
            breaks.push_back({"start", group + format("starts with a walker win rate of %.1f %%, at least 30 %% wanted",
                                            100 * opening.walker_share())});
        if (closing.walker_share() > 0.05)
            breaks.push_back({"end", group + format("ends with a walker win rate of %.1f %%, at most 5 %% wanted",
                                            100 * closing.walker_share())});
        // Compares each level of the group with the one before it, starting at the group's second
        // level.
        for (int n = first + 1; n <= last; n++) {
            const LevelMeasures& a = levels[n - 2].measures;
            const LevelMeasures& b = levels[n - 1].measures;
            if (a.orders_differ || b.orders_differ) {
                // A node figure that depends on the direction order is luck,
                // so such a pair is ordered by its hidden decisions alone.
                if (b.hidden < a.hidden)
                    breaks.push_back({"order", group + format("level %.0f hides fewer dead ends than the one before (%.0f", n,
                                                    b.hidden) +
                                     format(" < %.0f; node figures not compared, search orders 10x apart)", a.hidden)});
                continue;
            }
            // Otherwise a level must be no easier than its predecessor and at most twice as hard.
            // With before at 40, a level at 30 breaks "order", one at 90 breaks "steep", and
            // anything from 40 to 80 passes.
            double before = felt_difficulty(levels[n - 2].measures), here = felt_difficulty(levels[n - 1].measures);
            if (here < before)
                breaks.push_back({"order", group + format("level %.0f is easier than the one before it (%.0f", n, here) +
                                 format(" < %.0f)", before)});
            else if (here > 2 * before)
                breaks.push_back({"steep", group + format("level %.0f is more than twice as hard as the one before (%.0f", n,
                                                here) +
                                 format(" > 2 x %.0f)", before)});
        }
    }
    // A tag is taught where it is first needed, on a small field with little
    // else going on.
    std::set<std::string> taught;
    // The first level in set order that lists a known tag is where that tag is taught. insert
    // returns false for later levels, so only that first level is held to the tile cap.
    for (const LevelFacts& f : levels)
        for (const std::string& tag : f.source.needs) {
            if (!known_tag(tag) || !taught.insert(tag).second)
                continue;
            if (f.measures.route.breakable > MOST_TILES_TEACHING)
                breaks.push_back({"teach", set + " " + std::to_string(f.source.number) + ": first needs " + tag +
                                               " on " + std::to_string(f.measures.route.breakable) +
                                               " breakable tiles, at most " + std::to_string(MOST_TILES_TEACHING) +
                                               " to teach it"});
        }
    // Each combination group needs at least one level with a new combination. Groups reaching past
    // the facts given are skipped.
    for (auto [first, last] : combination_groups(set)) {
        if (last > (int)levels.size())
            continue;
        int fresh = 0;
        for (int n = first; n <= last; n++)
            fresh += levels[n - 1].new_combinations;
        if (fresh == 0)
            breaks.push_back({"combination", set + " " + std::to_string(first) + "-" + std::to_string(last) +
                                                 ": no level needs a combination of tiles the earlier levels did not"});
    }
    return breaks;
}
