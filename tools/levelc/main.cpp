// vorp-levelc SOURCE_DIR OUT_DIR
// Compiles the text levels SOURCE_DIR/normal/NNN.txt and
// SOURCE_DIR/classic/NNN.txt into OUT_DIR/vorp-NNN.vrl and OUT_DIR/levNNN.vrl.
#include "game/level_text.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

static bool compile_set(const fs::path& dir, const char* pattern, const fs::path& out_dir)
{
    if (!fs::is_directory(dir))
        return true;
    for (const auto& de : fs::directory_iterator(dir)) {
        const fs::path& p = de.path();
        if (p.extension() != ".txt")
            continue;
        std::string stem = p.stem().string();
        char* end = nullptr;
        long number = strtol(stem.c_str(), &end, 10);
        if (stem.empty() || *end != 0 || number < 1 || number > 999) {
            fprintf(stderr, "%s: file name must be the level number, like 007.txt\n", p.c_str());
            return false;
        }
        std::ifstream in(p);
        std::stringstream text;
        text << in.rdbuf();
        LevelText level;
        std::string error;
        if (!level_from_text(text.str(), level, error)) {
            fprintf(stderr, "%s: %s\n", p.c_str(), error.c_str());
            return false;
        }
        char name[32];
        snprintf(name, sizeof name, pattern, (int)number);
        std::ofstream out(out_dir / name, std::ios::binary);
        out.write((const char*)level.vrl.data(), (std::streamsize)level.vrl.size());
        if (!out) {
            fprintf(stderr, "cannot write %s\n", (out_dir / name).c_str());
            return false;
        }
    }
    return true;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: vorp-levelc SOURCE_DIR OUT_DIR\n");
        return 2;
    }
    fs::path out_dir = argv[2];
    fs::create_directories(out_dir);
    for (const auto& de : fs::directory_iterator(out_dir))
        if (de.path().extension() == ".vrl")
            fs::remove(de.path());
    fs::path src = argv[1];
    if (!compile_set(src / "normal", "vorp-%03d.vrl", out_dir) ||
        !compile_set(src / "classic", "lev%03d.vrl", out_dir))
        return 1;
    return 0;
}
