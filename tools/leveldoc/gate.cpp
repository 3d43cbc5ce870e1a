// vorp-levelgate LEVELS_DIR LEVELS_DOC SET [NUMBER] [--enforce RULE,RULE,...] [--all]
// The level gate's rule check. With NUMBER, checks the rules about one
// level of the set (against the earlier levels for overlap). The careful
// walker and the shape figures are worked out again; the figures that take
// searches (route, spare time, waiting, decisions and hidden dead ends:
// hundreds of searches on a big level) come from the level table, which
// vorp-leveldoc makes, and --all works them out too. The tile count, time
// and walker figure must agree with the table, so a table that has fallen
// behind its levels fails the check (the replay test proves every route). Without NUMBER, checks the
// rules about the whole set from the table, whose search nodes
// over nine orders are too dear to work out on every check.
// Broken rules named in --enforce fail the check; others are listed as
// notes. Exit status 0 met, 1 broken, 2 unreadable input.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/level_text.h"
#include "game/level.h"
#include "level_rules.h"

namespace {

bool read_file(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

std::string level_path(const std::string& dir, const std::string& set, int number)
{
    char name[16];
    snprintf(name, sizeof name, "%03d.txt", number);
    return dir + "/" + set + "/" + name;
}

std::vector<std::string> cells_of_row(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 1; i < line.size(); i++) {
        if (line[i] == '|') {
            size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
            cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

// The rows of the set's table in the level document, keyed by column name.
std::vector<std::map<std::string, std::string>> table_of(const std::string& doc, const std::string& set)
{
    std::string heading = set == "classic" ? "## Classic set" : "## Normal set";
    std::vector<std::map<std::string, std::string>> rows;
    std::istringstream in(doc);
    std::string line;
    bool inside = false;
    std::vector<std::string> columns;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            inside = line == heading;
            continue;
        }
        if (!inside || line.rfind("|", 0) != 0)
            continue;
        std::vector<std::string> cells = cells_of_row(line);
        if (columns.empty()) {
            columns = cells;
        } else if (!cells.empty() && cells[0].find("---") == std::string::npos) {
            std::map<std::string, std::string> row;
            for (size_t i = 0; i < cells.size() && i < columns.size(); i++)
                row[columns[i]] = cells[i];
            rows.push_back(row);
        }
    }
    return rows;
}

// The figures of a level the table holds and the check takes from it.
void figures_from_row(std::map<std::string, std::string>& row, LevelMeasures& m)
{
    m.route.status = row["Moves"].empty() || !isdigit((unsigned char)row["Moves"][0]) ? SOLVE_UNKNOWN : SOLVE_FOUND;
    m.route.time_limit = atoi(row["Time"].c_str());
    m.route.breakable = atoi(row["Tiles"].c_str());
    m.route.seconds_left = atoi(row["Spare"].c_str());
    m.decisions = atoi(row["Decisions"].c_str());
    m.hidden = atoi(row["Hidden"].c_str());
    m.min_nodes = strtoull(row["Nodes (min)"].c_str(), nullptr, 10);
    m.mean_nodes = atof(row["Nodes (mean)"].c_str());
    m.orders_differ = row["Luck"].rfind("10x", 0) == 0;
    m.needs_wait = row["Waits"] == "needed";
    m.lookahead_plays = 1000;
    m.lookahead_wins = (int)(10 * atof(row["Ahead %"].c_str()) + 0.5);
}

// The idea facts of a level as the table has them: the proofs of its
// tags, decoration and Parts.
IdeaFacts idea_from_row(std::map<std::string, std::string>& row)
{
    IdeaFacts facts;
    facts.needs = tags_of_cell(row["Tags"]);
    facts.ornaments = decoration_of_cell(row["Decoration"]);
    const std::string& parts = row["Parts"];
    facts.parts.parts = parts.empty() ? 1 : atoi(parts.c_str());
    size_t at = parts.find(" at ");
    if (at != std::string::npos && sscanf(parts.c_str() + at + 4, "%d,%d", &facts.parts.col, &facts.parts.row) != 2)
        facts.parts.col = facts.parts.row = 0;
    return facts;
}

// The tag names of a table cell, to see that the table was made from the
// level's present needs line.
std::vector<std::string> tag_names(const std::vector<TagProof>& proofs)
{
    std::vector<std::string> names;
    for (const TagProof& p : proofs)
        names.push_back(p.tag);
    return names;
}

std::vector<std::string> known_tags(const std::vector<std::string>& tags)
{
    std::vector<std::string> known;
    for (const std::string& t : tags)
        if (known_tag(t))
            known.push_back(t);
    return known;
}

int level_tiles(const std::vector<uint8_t>& vrl)
{
    return start_play(vrl.data(), (int)vrl.size()) < 0 ? 0 : summary.tiles_left;
}

int level_seconds(const std::vector<uint8_t>& vrl)
{
    return start_play(vrl.data(), (int)vrl.size());
}

void report(const std::vector<RuleBreak>& breaks, const std::set<std::string>& enforced, const std::string& where,
            int& failures)
{
    for (const RuleBreak& b : breaks) {
        bool fails = enforced.count(b.rule) || b.rule == "solved" || b.rule == "table";
        printf("%s %s: %s [%s]\n", fails ? "FAIL" : "note", where.c_str(), b.text.c_str(), b.rule.c_str());
        failures += fails;
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args;
    std::set<std::string> enforced;
    bool all = false;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--enforce") && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            std::string rule;
            while (std::getline(list, rule, ','))
                if (!rule.empty())
                    enforced.insert(rule);
        } else if (!strcmp(argv[i], "--all")) {
            all = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    if (args.size() != 3 && args.size() != 4) {
        fprintf(stderr, "usage: vorp-levelgate LEVELS_DIR LEVELS_DOC SET [NUMBER] [--enforce RULE,...]\n");
        return 2;
    }
    const std::string dir = args[0], set = args[2];
    std::string doc;
    if (!read_file(args[1], doc)) {
        fprintf(stderr, "%s: cannot read\n", args[1].c_str());
        return 2;
    }
    std::vector<std::map<std::string, std::string>> table = table_of(doc, set);
    int last = args.size() == 4 ? atoi(args[3].c_str()) : (int)table.size();

    // Sources up to the level checked (or the whole set).
    std::vector<LevelSource> sources;
    std::string text;
    for (int n = 1; n <= last; n++) {
        std::string path = level_path(dir, set, n);
        if (!read_file(path, text)) {
            fprintf(stderr, "%s: cannot read\n", path.c_str());
            return 2;
        }
        sources.push_back(source_of_text(set, n, text));
    }

    int failures = 0;
    if (args.size() == 4) {
        LevelText level;
        std::string error;
        if (!level_from_text(text, level, error)) {
            fprintf(stderr, "%s: %s\n", level_path(dir, set, last).c_str(), error.c_str());
            return 2;
        }
        LevelFacts facts;
        facts.source = sources.back();
        sources.pop_back();
        compare_shapes(facts, sources);
        LevelMeasures& m = facts.measures;
        std::vector<RuleBreak> breaks;
        bool in_table = (int)table.size() >= last;
        if (all) {
            MeasureOptions options;
            options.orders = 0;
            m = measure_level(level.vrl, options);
        } else {
            m.walker_plays = MeasureOptions{}.walker_plays;
            m.walker_wins = careful_walker_wins(level.vrl, m.walker_plays, MeasureOptions{}.walker_seed);
            if (in_table)
                figures_from_row(table[last - 1], m);
        }
        IdeaFacts idea;
        if (in_table)
            idea = idea_from_row(table[last - 1]);
        if (all)
            idea = idea_facts_of(facts.source, m.route.moves, 10.0);
        printf("%s %03d %s: tags [%s], parts %d, decisions %d, hidden %d, walker %.1f %%, ahead %.1f %%, "
               "spare %d of %d s, overlap %.2f, typed %.2f, mirror %.0f %%%s\n",
               set.c_str(), last, facts.source.name.c_str(), tags_cell(idea.needs).c_str(), idea.parts.parts,
               m.decisions, m.hidden, 100 * m.walker_share(), 100 * m.lookahead_share(), m.route.seconds_left,
               m.route.time_limit, facts.overlap, facts.typed_overlap, 100 * facts.mirror,
               m.needs_wait ? ", needs waiting" : "");
        if (!in_table) {
            breaks.push_back({"table", "no row in the level table; rebuild it (target leveldoc)"});
            if (all) {
                breaks = level_rule_breaks(facts);
                for (const RuleBreak& b : idea_rule_breaks(facts.source, idea))
                    breaks.push_back(b);
            }
        } else {
            // The figures worked out here must be the table's, or the
            // level changed after the table was made.
            auto& row = table[last - 1];
            int walker = (int)(100 * m.walker_share() + 0.5);
            std::string tiles = std::to_string(level_tiles(level.vrl)), seconds = std::to_string(level_seconds(level.vrl));
            bool same = row["Walker %"] == std::to_string(walker) && row["Tiles"] == tiles && row["Time"] == seconds;
            if (all)
                same = same && row["Decisions"] == std::to_string(m.decisions) &&
                       row["Moves"] == std::to_string(m.route.moves.size());
            // The tags are comments: a changed needs line changes no bytes.
            same = same && tag_names(tags_of_cell(row["Tags"])) == known_tags(facts.source.needs);
            if (!same)
                breaks.push_back({"table", "the level table is out of date (it says " + row["Tiles"] + " tiles, " +
                                               row["Time"] + " s, walker " + row["Walker %"] +
                                               " %); rebuild it (target leveldoc)"});
            else {
                for (const RuleBreak& b : level_rule_breaks(facts))
                    breaks.push_back(b);
                for (const RuleBreak& b : idea_rule_breaks(facts.source, idea))
                    breaks.push_back(b);
            }
        }
        char where[64];
        snprintf(where, sizeof where, "%s/%03d", set.c_str(), last);
        report(breaks, enforced, where, failures);
    } else {
        std::vector<LevelFacts> levels;
        for (int n = 1; n <= last; n++) {
            LevelFacts f;
            f.source = sources[n - 1];
            auto& row = table[n - 1];
            figures_from_row(row, f.measures);
            f.measures.walker_plays = 1000;
            f.measures.walker_wins = (int)(10 * atof(row["Walker %"].c_str()));
            f.new_combinations = atoi(row["New"].c_str());
            levels.push_back(f);
        }
        report(set_rule_breaks(set, levels), enforced, set, failures);
    }
    return failures ? 1 : 0;
}
