// A private scratch directory for targets that go through real files.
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
        auto* d = new std::string(std::filesystem::temp_directory_path() / ("vorp-fuzz-" + std::to_string(getpid())));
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
