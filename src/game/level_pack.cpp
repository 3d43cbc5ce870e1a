#include "game/level_pack.h"

#include "data/archive.h"
#include "data/file_read.h"
#include "game/level.h"
#include "game/level_check.h"
#include "game/level_text.h"

#include <cstdio>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

bool active = false;
std::string pack_name;
std::vector<std::vector<uint8_t>> pack_levels;
std::vector<std::string> pack_sources;   // the file or entry of each level, for messages
LevelRouteCheck route_check = nullptr;

// 1..999 for a name that is a number of three digits and `suffix`, else 0.
int level_number(const std::string& name, const std::string& prefix, const std::string& suffix)
{
    if (name.size() != prefix.size() + 3 + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    int n = 0;
    for (size_t i = prefix.size(); i < prefix.size() + 3; i++) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// Levels 1..n without a gap and no more than the passwords; `found` maps
// numbers to the file or entry names for the messages.
bool check_numbering(const std::string& where, const std::map<int, std::string>& found, const char* first,
                     std::string& error)
{
    if (found.empty() || found.begin()->first != 1) {
        error = where + ": no playable level (the first must be " + first + ")";
        return false;
    }
    int expected = 1;
    for (const auto& [number, name] : found) {
        if (number != expected) {
            error = name + ": level " + std::to_string(expected) + " is missing before it";
            return false;
        }
        if (number > PACK_MAX_LEVELS) {
            error = name + ": a pack holds at most " + std::to_string(PACK_MAX_LEVELS) +
                    " levels, one for each password";
            return false;
        }
        expected++;
    }
    return true;
}

bool open_folder(const fs::path& dir, std::vector<std::vector<uint8_t>>& levels, std::vector<std::string>& sources,
                 std::string& error)
{
    std::map<int, std::string> found;
    std::error_code ec;
    for (const auto& de : fs::directory_iterator(dir, ec)) {
        int n = level_number(de.path().filename().string(), "", ".txt");
        if (n > 0)
            found[n] = de.path().string();
    }
    if (!check_numbering(dir.string(), found, "001.txt", error))
        return false;
    for (const auto& [number, file] : found) {
        // A FIFO or a device in place of a level is refused without
        // waiting for it, and a huge file before it is read.
        std::string text;
        if (!read_file_bounded(file, LEVEL_FILE_LIMIT, "a level file", text, error))
            return false;
        std::vector<LevelProblem> problems = level_text_problems(text);
        if (!problems.empty()) {
            error = level_problem_message(file, problems.front());
            return false;
        }
        LevelText level;
        std::string parse_error;
        if (!level_from_text(text, level, parse_error)) {
            // Only tiles outside the play area get here; they are problems
            // above, so this is a fallback that still names the file.
            error = file + ": " + parse_error;
            return false;
        }
        levels.push_back(level.vrl);
        sources.push_back(file);
    }
    return true;
}

bool open_archive(const fs::path& path, std::vector<std::vector<uint8_t>>& levels, std::vector<std::string>& sources,
                  std::string& error)
{
    // Only the levels a pack may hold are unpacked, the first entry of
    // each name, every one refused above the bound of a level file before
    // it is unpacked: a pack costs at most 65 of them. The others are
    // listed by name only, for the numbering check below.
    std::vector<ArchiveFileEntry> entries;
    std::string why;
    std::map<int, bool> taken;
    auto wanted = [&taken](const std::string& name) {
        int n = level_number(name, "vorp-", ".vrl");
        if (n < 1 || n > PACK_MAX_LEVELS + 1 || taken[n])
            return false;
        taken[n] = true;
        return true;
    };
    if (!archive_read_all(path.c_str(), entries, why, (int32_t)LEVEL_FILE_LIMIT, wanted)) {
        error = path.string() + ": " + why;
        return false;
    }
    std::map<int, std::string> found;
    std::map<int, const ArchiveFileEntry*> by_number;
    for (const ArchiveFileEntry& e : entries) {
        int n = level_number(e.name, "vorp-", ".vrl");
        if (n > 0 && !by_number.count(n)) {
            found[n] = path.string() + ": " + e.name;
            by_number[n] = &e;
        }
    }
    if (!check_numbering(path.string(), found, "vorp-001.vrl", error))
        return false;
    for (const auto& [number, e] : by_number) {
        std::string where = path.string() + ": " + e->name;
        if (e->data.size() < (size_t)LEVEL_FILE_SIZE) {
            error = where + ": " + std::to_string(e->data.size()) + " bytes, a level has " +
                    std::to_string(LEVEL_FILE_SIZE);
            return false;
        }
        PlayField built;
        build_play_field(e->data.data(), (int)e->data.size(), built);
        std::vector<LevelProblem> problems = field_problems(built);
        if (!problems.empty()) {
            error = where + ": " + problems.front().text;
            return false;
        }
        levels.push_back(std::vector<uint8_t>(e->data.begin(), e->data.begin() + LEVEL_FILE_SIZE));
        sources.push_back(where);
    }
    return true;
}

} // namespace

bool level_pack_open(const std::string& path, std::string& error)
{
    level_pack_close();
    fs::path p = path;
    std::error_code ec;
    std::vector<std::vector<uint8_t>> levels;
    std::vector<std::string> sources;
    bool ok;
    if (fs::is_directory(p, ec)) {
        ok = open_folder(p, levels, sources, error);
    } else if (fs::exists(p, ec)) {
        ok = open_archive(p, levels, sources, error);
    } else {
        error = path + ": no such folder or pack";
        ok = false;
    }
    if (!ok)
        return false;
    // "packs/mine/" names the pack by its folder, not by the empty last part.
    fs::path named = p.has_filename() ? p : p.parent_path();
    pack_name = fs::is_directory(p, ec) ? named.filename().string() : named.stem().string();
    if (pack_name.empty() || pack_name == "." || pack_name == "..")
        pack_name = "pack";
    pack_levels = std::move(levels);
    pack_sources = std::move(sources);
    active = true;
    return true;
}

void level_pack_open_level(const std::string& name, const std::vector<uint8_t>& vrl)
{
    level_pack_close();
    pack_name = name;
    pack_levels.push_back(vrl);
    active = true;
}

void level_pack_close()
{
    active = false;
    pack_name.clear();
    pack_levels.clear();
    pack_sources.clear();
}

bool level_pack_active()
{
    return active;
}

int level_pack_count()
{
    return active ? (int)pack_levels.size() : 0;
}

const std::string& level_pack_name()
{
    return pack_name;
}

const std::vector<uint8_t>* level_pack_level(int level)
{
    if (!active || level < 1 || level > (int)pack_levels.size())
        return nullptr;
    return &pack_levels[(size_t)level - 1];
}

void level_pack_set_route_check(LevelRouteCheck check)
{
    route_check = check;
}

std::vector<std::string> level_pack_routeless_levels()
{
    std::vector<std::string> lines;
    if (!active || !route_check)
        return lines;
    for (size_t i = 0; i < pack_levels.size(); i++) {
        std::string why = route_check(pack_levels[i]);
        if (!why.empty())
            lines.push_back(pack_sources[i] + ": level " + std::to_string(i + 1) + " has no route (" + why + ")");
    }
    return lines;
}
