// The levels a player keeps in the browser's editor: one text file each
// (with its code beside it) in one folder of the page's storage. Nothing
// here knows about the browser, so the rules are tested on the desktop.
#pragma once
#include <string>
#include <vector>

struct ShelfEntry {
    std::string file;   // "first-steps.txt", no folder
    std::string name;   // the level's name, "" when it has none
};

// The levels in `dir`, by file name ("level" before "level-2"); files
// that do not read as a level are left out.
std::vector<ShelfEntry> shelf_levels(const std::string& dir);

// A path in `dir` that no file has yet, named after the level's name
// ("Ring Road" -> ring-road.txt, then ring-road-2.txt, ...); "level" when
// the name gives nothing to go on.
std::string shelf_fresh_path(const std::string& dir, const std::string& level_name);

// The path of a kept level whose code is `code`, or "" when there is none:
// opening the same link twice gives the same level, not a copy.
std::string shelf_find_code(const std::string& dir, const std::string& code);
