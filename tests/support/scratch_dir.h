// A fresh, empty folder under /tmp for a test's files: the per-player
// files, archives built on the spot, a child game's working directory.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// Makes /tmp/vorp-<tag>-XXXXXX; "" when it cannot be made.
inline std::string make_scratch_dir(const std::string& tag)
{
    std::string templ = "/tmp/vorp-" + tag + "-XXXXXX";
    return mkdtemp(templ.data()) ? templ : std::string();
}

// The same folder for the life of a fixture, removed with everything in it
// at the end (read-only entries included: the owner may always unlink).
struct ScratchDir {
    explicit ScratchDir(const std::string& tag) : path(make_scratch_dir(tag)) {}
    ~ScratchDir()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string path;
};
