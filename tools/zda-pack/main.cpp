// zda-pack OUT.zda FILE-OR-DIR...
// Packs files into a data archive. A directory contributes its regular files
// in name order; entries are named by their file names without directory.
#include "data/archive_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

// Reads each named file, or each regular non-dot file of a named directory, whole into a list of
// archive entries, then writes the archive in one call. add_file serves both cases; the first
// unreadable file ends the run before any archive is written.
static bool add_file(const fs::path& p, std::vector<ArchiveEntry>& entries)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        fprintf(stderr, "zda-pack: cannot read %s\n", p.c_str());
        return false;
    }
    ArchiveEntry e;
    e.name = p.filename().string();
    e.data.assign(std::istreambuf_iterator<char>(in), {});
    entries.push_back(std::move(e));
    return true;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: zda-pack OUT.zda FILE-OR-DIR...\n");
        return 2;
    }
    std::vector<ArchiveEntry> entries;
    // Inputs start at the second argument; with only OUT.zda given, an empty archive is written.
    for (int i = 2; i < argc; i++) {
        fs::path p = argv[i];
        if (fs::is_directory(p)) {
            std::vector<fs::path> files;
            for (const auto& de : fs::directory_iterator(p))
                if (de.is_regular_file() && de.path().filename().string()[0] != '.')
                    files.push_back(de.path());
            // The paths share one directory prefix, so sorting them sorts by name; the directory
            // iterator gives no order.
            std::sort(files.begin(), files.end());
            for (const auto& f : files)
                if (!add_file(f, entries))
                    return 1;
        } else if (!add_file(p, entries)) {
            return 1;
        }
    }
    std::string error;
    if (!archive_write(argv[1], entries, error)) {
        fprintf(stderr, "zda-pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
