// vorp-levelc SOURCE_DIR OUT_DIR
// Compiles the text levels SOURCE_DIR/normal/NNN.txt and
// SOURCE_DIR/classic/NNN.txt into OUT_DIR/vorp-NNN.vrl and OUT_DIR/levNNN.vrl.
//
// vorp-levelc --check FILE.txt|DIR...
// Reports, one "FILE:LINE: problem" line each, what would spoil a level
// although it compiles (the editor shows the same); every .txt below a
// directory is checked. Exit status 0 when all are sound, 1 otherwise.
//
// vorp-levelc --code FILE.txt
// Prints the level's code, the short form that travels in chat and links.
//
// vorp-levelc --from-code CODE OUT.txt
// Writes the level of a code (or of a link holding one) as text.
#include "game/level_check.h"
#include "game/level_code.h"
#include "game/level_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Compiles each .txt of one set directory into out_dir, naming it by pattern and the file's
// number. A missing directory is no error, and the first bad name, unparsable level or failed
// write stops the set with false.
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
        // The stem must be the whole number: "7a" leaves end on 'a', and "0" is below 1. The range
        // 1 to 999 keeps %03d at three digits, so 007.txt gives vorp-007.vrl.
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
        // The stream is tested after the write, so a failed open or a short write is reported.
        if (!out) {
            fprintf(stderr, "cannot write %s\n", (out_dir / name).c_str());
            return false;
        }
    }
    return true;
}

// Counts the problems of one file and prints them.
static int check_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    // An unreadable file counts as one problem toward the exit status.
    if (!in) {
        printf("%s: cannot read\n", p.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<LevelProblem> problems = level_text_problems(text.str());
    for (const LevelProblem& problem : problems)
        printf("%s\n", level_problem_message(p.string(), problem).c_str());
    return (int)problems.size();
}

static int check(int count, char** paths)
{
    int files = 0, problems = 0;
    for (int i = 0; i < count; i++) {
        fs::path top = paths[i];
        std::error_code ec;
        // With ec, a path that does not exist is simply not a directory, so it falls to check_file
        // and is reported as unreadable instead of throwing.
        if (!fs::is_directory(top, ec)) {
            files++;
            problems += check_file(top);
            continue;
        }
        std::vector<fs::path> found;
        // An error while walking the tree ends the loop instead of throwing.
        for (const auto& de : fs::recursive_directory_iterator(top, ec))
            if (de.is_regular_file() && de.path().extension() == ".txt")
                found.push_back(de.path());
        // Sorted, so the report's order does not follow the directory's order.
        std::sort(found.begin(), found.end());
        // An empty folder is counted as a problem, so the check fails.
        if (found.empty()) {
            printf("%s: no .txt levels in this folder\n", top.c_str());
            problems++;
        }
        for (const fs::path& p : found) {
            files++;
            problems += check_file(p);
        }
    }
    // The summary goes to stderr, keeping stdout for the problem lines.
    fprintf(stderr, "%d level%s checked, %d problem%s\n", files, files == 1 ? "" : "s", problems,
            problems == 1 ? "" : "s");
    return problems ? 1 : 0;
}

static int print_code(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Catches a file that could not be opened.
    if (!in) {
        fprintf(stderr, "%s: cannot read\n", path);
        return 1;
    }
    LevelText level;
    std::string code, error;
    // Whichever step fails leaves its message in error.
    if (!level_from_text(text.str(), level, error) || !level_to_code(level, code, error)) {
        fprintf(stderr, "%s: %s\n", path, error.c_str());
        return 1;
    }
    printf("%s\n", code.c_str());
    return 0;
}

static int write_from_code(const char* code, const char* path)
{
    LevelText level;
    std::string error;
    if (!level_from_code(level_code_from_paste(code), level, error)) {
        fprintf(stderr, "vorp-levelc: level code: %s\n", error.c_str());
        return 1;
    }
    std::ofstream out(path, std::ios::binary);
    out << level_to_text(level);
    // Closing first flushes the text, so a failed write shows in the state tested next.
    out.close();
    if (!out) {
        fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    // Written all the same, so it can be mended in the editor.
    PlayField built;
    build_play_field(level.vrl.data(), (int)level.vrl.size(), built);
    // These problems print as warnings only; the exit status stays 0.
    for (const LevelProblem& problem : field_problems(built))
        fprintf(stderr, "%s: warning: %s\n", path, problem.text.c_str());
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 3 && !strcmp(argv[1], "--check"))
        return check(argc - 2, argv + 2);
    if (argc == 3 && !strcmp(argv[1], "--code"))
        return print_code(argv[2]);
    if (argc == 4 && !strcmp(argv[1], "--from-code"))
        return write_from_code(argv[2], argv[3]);
    // Reached by the bare form with the wrong count and by any other leading dash. "--check" with
    // no path, or "--help", prints only the usage: "vorp-levelc --check" has argc 2 and so lands
    // here.
    if (argc != 3 || argv[1][0] == '-') {
        if (argc > 1 && argv[1][0] == '-' && strcmp(argv[1], "--check") != 0 && strcmp(argv[1], "--help") != 0)
            fprintf(stderr, "vorp-levelc: unknown option '%s'\n", argv[1]);
        fprintf(stderr, "usage: vorp-levelc SOURCE_DIR OUT_DIR\n"
                        "       vorp-levelc --check FILE.txt|DIR...\n"
                        "       vorp-levelc --code FILE.txt\n"
                        "       vorp-levelc --from-code CODE OUT.txt\n");
        return 2;
    }
    fs::path out_dir = argv[2];
    // Old .vrl files are removed first, so a level deleted from the sources leaves no stale
    // output.
    fs::create_directories(out_dir);
    for (const auto& de : fs::directory_iterator(out_dir))
        if (de.path().extension() == ".vrl")
            fs::remove(de.path());
    fs::path src = argv[1];
    // Normal is compiled before classic. A failure in normal skips classic, and the files already
    // written stay.
    if (!compile_set(src / "normal", "vorp-%03d.vrl", out_dir) ||
        !compile_set(src / "classic", "lev%03d.vrl", out_dir))
        return 1;
    return 0;
}
