// A private scratch directory for targets that go through real files.
//
// It lies in memory (/dev/shm) where the machine has one: the saves under
// test sync their files, and on a disk each sync costs milliseconds, which
// held the settings target to a few runs a second. TMPDIR still wins when
// set, for machines where that is the better place.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& fuzz_scratch_dir()
{
    // Never destroyed: the clean-up at exit still needs the name.
    static const std::string& dir = *[] {
        std::filesystem::path base = "/dev/shm";
        if (getenv("TMPDIR") || access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path();
        auto* d = new std::string(base / ("vorp-fuzz-" + std::to_string(getpid())));
        std::filesystem::create_directories(*d);
        atexit([] { std::filesystem::remove_all(fuzz_scratch_dir()); });
        return d;
    }();
    return dir;
}

inline void fuzz_write_file(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    if (size && fwrite(data, 1, size, f) != size)
        abort();
    fclose(f);
}
