/*
 * Lists, names and searches the level files kept in one folder. Each public function scans the
 * folder with level_files, which keeps regular files ending in ".txt" sorted by name without the
 * extension, and reads each with read_level, a bounded read followed by a full edit_load_text
 * parse; a file failing either step is treated as absent. shelf_fresh_path names a new file from
 * slug and probes with stat until a name is free.
 */
#include "level_shelf.h"

#include "data/file_read.h"
#include "edit_model.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

constexpr size_t SLUG_CHARS = 30;

// The error text is dropped; callers only learn whether the file reads as a level.
bool read_level(const std::string& path, EditModel& model)
{
    std::string text, error;
    return read_file_bounded(path, LEVEL_FILE_LIMIT, "a level file", text, error) &&
           edit_load_text(model, text, error);
}

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Plain POSIX rather than <filesystem>: in the browser that library alone
// would weigh more than the editor.
std::vector<std::string> level_files(const std::string& dir)
{
    std::vector<std::string> files;
    DIR* folder = opendir(dir.c_str());
    if (!folder)
        return files;
    const std::string txt = ".txt";
    while (const dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        struct stat info;
        // The name must be longer than ".txt", so a file called just ".txt" is left out; stat on
        // the full path keeps only regular files.
        if (name.size() > txt.size() && name.compare(name.size() - txt.size(), txt.size(), txt) == 0 &&
            stat((dir + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            files.push_back(name);
    }
    closedir(folder);
    // By name without ".txt", so "level" comes before "level-2".
    auto stem = [](const std::string& file) { return file.substr(0, file.size() - 4); };
    std::sort(files.begin(), files.end(), [&](const std::string& a, const std::string& b) { return stem(a) < stem(b); });
    return files;
}

// Letters and digits are kept in lower case and each run of anything else becomes one '-'. "Ring
// Road!" gives "ring-road-", then the trailing '-' is dropped, leaving "ring-road"; at most 30
// characters.
std::string slug(const std::string& name)
{
    std::string out;
    for (char c : name) {
        bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (c >= 'A' && c <= 'Z') {
            c = (char)(c - 'A' + 'a');
            word = true;
        }
        if (word)
            out += c;
        else if (!out.empty() && out.back() != '-')
            out += '-';
        if (out.size() >= SLUG_CHARS)
            break;
    }
    while (!out.empty() && out.back() == '-')
        out.pop_back();
    return out.empty() ? "level" : out;
}

} // namespace

std::vector<ShelfEntry> shelf_levels(const std::string& dir)
{
    std::vector<ShelfEntry> out;
    for (const std::string& file : level_files(dir)) {
        EditModel model;
        if (read_level(dir + "/" + file, model))
            out.push_back({file, model.level.name});
    }
    return out;
}

std::string shelf_fresh_path(const std::string& dir, const std::string& level_name)
{
    std::string base = dir + "/" + slug(level_name);
    std::string path = base + ".txt";
    // Probes base-2, base-3 and so on until stat finds no file.
    for (int n = 2; exists(path); n++)
        path = base + "-" + std::to_string(n) + ".txt";
    return path;
}

std::string shelf_find_code(const std::string& dir, const std::string& code)
{
    // An empty code matches nothing.
    if (code.empty())
        return "";
    for (const std::string& file : level_files(dir)) {
        EditModel model;
        std::string path = dir + "/" + file;
        // Every file is parsed and its code computed; the first match in sorted order wins.
        if (read_level(path, model) && edit_code(model.level) == code)
            return path;
    }
    return "";
}
