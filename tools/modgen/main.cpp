// vorp-modgen MUSIC_DIR OUT_DIR
// Synthesises the instruments of MUSIC_DIR/instruments.txt and compiles every
// MUSIC_DIR/NAME.song into OUT_DIR/NAME.mod.
#include "instrument.h"
#include "mod_format.h"
#include "song_text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// The result is the state of the input stream, so a file that cannot be opened gives false.
static bool read_text(const fs::path& path, std::string& text)
{
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
    return (bool)in;
}

// Instruments are parsed before any song because compile_song resolves every instrument name
// against this map. A usage error exits with 2; any later failure exits with 1.
int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: vorp-modgen MUSIC_DIR OUT_DIR\n");
        return 2;
    }
    fs::path source = argv[1], out_dir = argv[2];
    std::string text, error;
    std::map<std::string, Instrument> instruments;
    fs::path library = source / "instruments.txt";
    if (!read_text(library, text)) {
        fprintf(stderr, "%s: cannot read\n", library.c_str());
        return 1;
    }
    if (!parse_instruments(text, instruments, error)) {
        fprintf(stderr, "%s: %s\n", library.c_str(), error.c_str());
        return 1;
    }
    fs::create_directories(out_dir);
    // Only .song files are compiled, each to OUT_DIR/STEM.mod. The first read, compile or write
    // error ends the run, and modules already written stay in place.
    for (const auto& de : fs::directory_iterator(source)) {
        const fs::path& p = de.path();
        if (p.extension() != ".song")
            continue;
        ModSong song;
        std::vector<uint8_t> bytes;
        // mod_write signals failure with an empty vector and sets error, hence the empty test.
        if (!read_text(p, text) || !compile_song(text, instruments, song, error) ||
            (bytes = mod_write(song, error)).empty()) {
            fprintf(stderr, "%s: %s\n", p.c_str(), error.c_str());
            return 1;
        }
        fs::path target = out_dir / (p.stem().string() + ".mod");
        std::ofstream out(target, std::ios::binary);
        out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
        // The stream state covers both a target that could not be opened and a failed write.
        if (!out) {
            fprintf(stderr, "%s: cannot write\n", target.c_str());
            return 1;
        }
    }
    return 0;
}
