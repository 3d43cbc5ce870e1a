// Archives built to hurt: every entry the game reads is swapped, one at a
// time, for bytes that claim huge sizes, stop short or lie about their
// format. Each case runs the real loading path in a child process, which
// reports what it printed and its peak memory; the game must say what is
// wrong (or stay silent where it documents a silent fallback), never crash,
// and never let a header make it allocate more than a sliver of memory.
#include "audio/audio.h"
#include "data/archive.h"
#include "data/archive_writer.h"
#include "game/level.h"
#include "menu/intro.h"
#include "video/display.h"
#include "video/pictures.h"

#include "support/sanitized.h"
#include "support/scratch_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// 64 MiB in kilobytes, the unit of both current_rss_kb and ru_maxrss on Linux.
constexpr long PEAK_LIMIT_KB = 64 * 1024;

// Reads the whole file; a missing file yields no bytes.
Bytes slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Little-endian, e.g. 0x1234 is stored as 0x34, 0x12; the caller must leave room.
void put16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}

void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (uint8_t)(v >> (8 * i));
}

// A 24-bit BMP header with the given dimensions followed by `pixel_bytes`.
Bytes bmp(int32_t w, int32_t h, uint16_t bits, size_t pixel_bytes)
{
    // The fill byte 0x40 leaves the pixel data non-zero; the BMP header fields are then written
    // over it: file size, pixel offset 54, info header size 40, width, height, one plane, bit
    // depth and no compression.
    Bytes b(54 + pixel_bytes, 0x40);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, (uint32_t)b.size());
    put32(b, 6, 0);
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, (uint32_t)w);
    // Height goes in as its raw 32-bit pattern, so a negative value such as INT32_MIN reaches the
    // loader unchanged.
    put32(b, 22, (uint32_t)h);
    put16(b, 26, 1);
    put16(b, 28, bits);
    put32(b, 30, 0);
    put32(b, 34, 0);
    put32(b, 46, 0);
    return b;
}

// A mono 16-bit PCM WAV; the fields can be bent afterwards.
Bytes wav(uint32_t data_length, size_t data_bytes, uint16_t format = 1)
{
    // A 44-byte RIFF header: 16-byte fmt chunk, format tag, one channel, 22050 Hz, 44100 bytes per
    // second and 2-byte blocks of 16 bits. The data chunk length is written separately from the
    // bytes actually appended, so it can lie.
    Bytes b(44 + data_bytes, 0);
    memcpy(b.data(), "RIFF", 4);
    put32(b, 4, (uint32_t)(36 + data_bytes));
    memcpy(b.data() + 8, "WAVEfmt ", 8);
    put32(b, 16, 16);
    put16(b, 20, format);
    put16(b, 22, 1);
    put32(b, 24, 22050);
    put32(b, 28, 44100);
    put16(b, 32, 2);
    put16(b, 34, 16);
    memcpy(b.data() + 36, "data", 4);
    put32(b, 40, data_length);
    return b;
}

Bytes random_bytes(size_t n, unsigned seed)
{
    // A fixed seed gives each case the same bytes on every run.
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = (uint8_t)rng();
    return b;
}

// The game's own generated files, as zda-pack packs them.
std::vector<ArchiveEntry> entries_of(const std::vector<const char*>& dirs)
{
    std::vector<ArchiveEntry> out;
    for (const char* d : dirs) {
        fs::path dir = fs::path(VORP_BUILD_DIR) / "gen" / d;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir))
            files.push_back(e.path());
        // Sorted by name because directory iteration order is unspecified, which keeps the archive
        // contents the same between runs.
        std::sort(files.begin(), files.end());
        for (const auto& f : files)
            out.push_back({f.filename().string(), slurp(f)});
    }
    return out;
}

enum class Archive { GFX, SFX, MAPS };

// exited stays false when the scratch directory or the pipes could not be made, so such a case
// fails as a crash.
struct Report {
    bool exited = false;
    std::string printed;   // the game's standard output
    std::string verdict;   // what the child's own checks found wrong
    long peak_kb = 0;
    // The peak minus the resident size when the child began, i.e. what the case added on top of
    // the forked test process.
    long grown_kb = 0;
};

// The second number in /proc/self/statm is resident pages, e.g. 1000 pages of 4096 bytes give 4000
// KB.
long current_rss_kb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs `body` in a child with the three archives in a scratch directory,
// the named entry replaced. `body` returns a complaint, or "" when the game
// behaved. Standard output and the complaint come back through pipes.
Report run_case(Archive which, const std::string& entry, const std::function<Bytes()>& make,
                const std::function<std::string()>& body)
{
    Report r;
    std::string dir = make_scratch_dir("hostile");
    if (dir.empty())
        return r;
    // The SFX archive is packed from two generated directories; the other two come from one each.
    const std::pair<Archive, std::vector<const char*>> sets[] = {
        {Archive::GFX, {"gfx"}}, {Archive::SFX, {"sfx-effects", "music"}}, {Archive::MAPS, {"maps"}}};
    const char* names[] = {"gfx", "sfx", "maps"};
    // Built here and dropped before the fork, so the child starts small.
    for (int i = 0; i < 3; i++) {
        std::string archive = dir + "/" + names[i] + ".zda";
        // Archives left untouched are links to the build's real ones instead of copies.
        if (sets[i].first != which) {
            fs::create_symlink(fs::path(VORP_BUILD_DIR) / "data" / (std::string(names[i]) + ".zda"), archive);
            continue;
        }
        std::vector<ArchiveEntry> entries = entries_of(sets[i].second);
        {
            // "-name" leaves the entry out altogether.
            if (entry[0] == '-')
                std::erase_if(entries, [&](const ArchiveEntry& e) { return e.name == entry.substr(1); });
            for (auto& e : entries)
                if (e.name == entry)
                    e.data = make();
        }
        std::string error;
        if (!archive_write(archive, entries, error))
            ADD_FAILURE() << error;
    }
    int out_pipe[2], verdict_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(verdict_pipe) != 0)
        return r;
    // Flushed before fork so the child does not inherit and print the parent's buffered output
    // again.
    fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        close(out_pipe[0]);
        close(verdict_pipe[0]);
        // Only standard output is captured; standard error still goes to the test's own.
        dup2(out_pipe[1], STDOUT_FILENO);
        long start_kb = current_rss_kb();
        // Drops the archives the child inherited, so only the scratch directory's are read.
        archive_close_all();
        archive_set_directory(dir.c_str());
        archive_open_all();
        std::string verdict = body();
        fflush(stdout);
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        // Sent as two raw longs ahead of the verdict text; the parent reads them back in the same
        // order.
        long numbers[2] = {usage.ru_maxrss, usage.ru_maxrss - start_kb};
        std::string message = std::string((const char*)numbers, sizeof numbers) + verdict;
        // _exit skips exit handlers and the test framework's teardown in the child.
        if (write(verdict_pipe[1], message.data(), message.size()) < 0)
            _exit(3);
        _exit(0);
    }
    // Closing the parent's write ends lets the reads end once the child exits.
    close(out_pipe[1]);
    close(verdict_pipe[1]);
    auto drain = [](int fd) {
        std::string s;
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0)
            s.append(buf, (size_t)n);
        close(fd);
        return s;
    };
    r.printed = drain(out_pipe[0]);
    // Messages name the archive's directory; the scratch one reads as DIR.
    for (size_t at; (at = r.printed.find(dir)) != std::string::npos;)
        r.printed.replace(at, dir.size(), "DIR");
    std::string message = drain(verdict_pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Requires a clean exit status and at least the two numbers; anything less counts as a crash.
    r.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0 && message.size() >= 2 * sizeof(long);
    if (r.exited) {
        long numbers[2];
        memcpy(numbers, message.data(), sizeof numbers);
        r.peak_kb = numbers[0];
        r.grown_kb = numbers[1];
        r.verdict = message.substr(sizeof numbers);
    }
    fs::remove_all(dir);
    return r;
}

// The display start-up as the game runs it; the intro right after, which
// loads the logos itself.
std::string start_display_and_intro(bool expect_ok, bool expect_logo = true)
{
    // Reset before each start-up so every case starts the display the same way.
    filter_index = 0;
    full_screen = 0;
    bool ok = display_startup();
    if (ok != expect_ok)
        return ok ? "display started" : "display did not start";
    if (ok) {
        SDL_Surface* logo = nullptr;
        SDL_Surface* sage = nullptr;
        PictureLoad a = load_picture_checked("gfx/qs-logo.bmp", &logo);
        PictureLoad b = load_picture_checked("gfx/qs-sage.bmp", &sage);
        std::string verdict;
        // Checks whether the logo loaded as expected; when it is not expected, it must also have
        // been classed as broken and not just missing.
        if ((logo != nullptr) != expect_logo)
            verdict = expect_logo ? "the logo did not load" : "the logo loaded";
        else if (!expect_logo && a != PICTURE_BROKEN)
            verdict = "the logo was not taken for broken";
        // The mascot entry is never replaced, so it must load in every case.
        if (!sage || b != PICTURE_LOADED)
            verdict += "; the mascot did not load";
        if (logo)
            SDL_FreeSurface(logo);
        if (sage)
            SDL_FreeSurface(sage);
        if (!expect_logo)
            intro_run();   // without a usable logo it skips the sequence
        audio_shutdown();
        display_shutdown();
        return verdict;
    }
    return "";
}

// Every effect except silent_effect must play; -1 means all of them must play. The audio device is
// paused while the sounds are started.
std::string start_audio(int silent_effect, int track, bool expect_playing)
{
    if (SDL_Init(SDL_INIT_AUDIO) < 0)
        return "no audio subsystem";
    audio_startup();
    if (!audio_device_open)
        return "no audio device";
    SDL_PauseAudio(1);
    std::string verdict;
    for (int effect = 0; effect < SFX_COUNT; effect++) {
        bool plays = sound_play(effect) >= 0;
        // Flags both kinds of mismatch, e.g. the silenced effect playing or another effect staying
        // silent.
        if (plays == (effect == silent_effect))
            verdict += std::string(sfx_name(effect)) + (plays ? " plays; " : " is silent; ");
    }
    if (track >= 0) {
        music_start(track, -1);
        if (music_is_playing() != (expect_playing ? 1 : 0))
            verdict += expect_playing ? "music silent" : "music plays";
    }
    audio_shutdown();
    SDL_Quit();
    return verdict;
}

std::string load_first_level(const Bytes& expected_head)
{
    load_level(1, 0);
    // Copied because load_level_bytes below overwrites field.
    PlayField got = field;
    // With no expected bytes, the level must leave every cell empty and without a start.
    if (expected_head.empty()) {
        for (int c = 0; c < FIELD_COLS; c++)
            for (int r = 0; r < FIELD_ROWS; r++)
                if (got.cells[c][r].kind != 0 || got.cells[c][r].start)
                    return "an unreadable level left cells behind";
        return "";
    }
    load_level_bytes(expected_head.data(), (int)expected_head.size());
    // The oversized level must load exactly as its first part loaded directly, compared byte for
    // byte over the whole field.
    return memcmp(&got, &field, sizeof field) == 0 ? "" : "the level differs from its first 3840 bytes";
}

TEST(HostileArchive, EveryBadEntryIsRefusedClearlyWithinSmallMemory)
{
    // Every broken tile sheet must produce exactly this one line.
    const std::string broken_tiles = "Broken picture vorp-tiles-2.bmp in DIR/gfx.zda\n";
    const fs::path gen = fs::path(VORP_BUILD_DIR) / "gen";
    const Bytes level = slurp(gen / "maps" / "vorp-001.vrl");
    const auto mod_cut_short = [gen] {
        Bytes b = slurp(gen / "music" / "menu.mod");
        b.resize(1084 + 512);   // patterns cut short
        return b;
    };
    const auto oversized_level = [level] {
        Bytes b = level;
        b.resize(48u << 20, 0x33);   // packs small, unpacks to 48 MiB
        return b;
    };
    const auto seven_channels = [] {
        Bytes b = wav(64, 64);
        put16(b, 22, 7);
        return b;
    };
    const auto padded_tiles = [] {
        Bytes b = bmp(144, 64, 24, 144 * 3 * 64);
        b.resize(40u << 20, 0);   // a good header with 40 MiB behind it
        return b;
    };
    // Wraps fixed bytes into a generator for a case's make.
    const auto bytes = [](Bytes b) { return [b] { return b; }; };

    struct Case {
        const char* name;
        Archive archive;
        const char* entry;
        std::function<Bytes()> make;
        std::function<std::string()> body;
        std::string printed;
    };
    // Broken tiles must stop the display from starting; a logo without a usable header only skips
    // the intro.
    const auto broken_display = [] { return start_display_and_intro(false); };
    const auto display_without_logo = [] { return start_display_and_intro(true, false); };
    const auto walk_silent = [] { return start_audio(SFX_WALK, -1, false); };
    const auto menu_silent = [] { return start_audio(-1, 1, false); };
    // An empty printed string means the case must fail silently, as for sounds that are dropped.
    const std::vector<Case> cases = {
        {"huge-dimension logo", Archive::GFX, "qs-logo.bmp", bytes(bmp(30000, 30000, 24, 256)),
         display_without_logo, ""},
        {"huge-dimension tiles", Archive::GFX, "vorp-tiles-2.bmp", bytes(bmp(30000, 30000, 24, 256)),
         broken_display, broken_tiles},
        {"negative height", Archive::GFX, "vorp-tiles-2.bmp", bytes(bmp(16, INT32_MIN, 24, 256)), broken_display,
         broken_tiles},
        {"truncated BMP", Archive::GFX, "vorp-tiles-2.bmp", bytes(bmp(144, 64, 24, 1000)), broken_display,
         broken_tiles},
        {"wrong bit depth", Archive::GFX, "vorp-tiles-2.bmp", bytes(bmp(144, 64, 7, 144 * 64 * 4)),
         broken_display, broken_tiles},
        {"tile sheet that is no BMP", Archive::GFX, "vorp-tiles-2.bmp", bytes(random_bytes(3000, 1)),
         broken_display, broken_tiles},
        {"empty tile sheet", Archive::GFX, "vorp-tiles-2.bmp", bytes({}), broken_display, broken_tiles},
        {"tile sheet with 40 MiB of tail", Archive::GFX, "vorp-tiles-2.bmp", padded_tiles,
         [] { return start_display_and_intro(true); }, ""},
        {"huge WAV data size", Archive::SFX, "walk.wav", bytes(wav(0x7fffff00, 64)), walk_silent, ""},
        {"zero WAV data size", Archive::SFX, "walk.wav", bytes(wav(0, 0)), walk_silent, ""},
        {"non-PCM WAV", Archive::SFX, "walk.wav", bytes(wav(64, 64, 0x55)), walk_silent, ""},
        {"seven-channel WAV", Archive::SFX, "walk.wav", seven_channels, walk_silent, ""},
        {"thirty-second WAV", Archive::SFX, "walk.wav", bytes(wav(30 * 44100, 30 * 44100)), walk_silent, ""},
        {"WAV that is noise", Archive::SFX, "walk.wav", bytes(random_bytes(5000, 2)), walk_silent, ""},
        {"MThd module", Archive::SFX, "menu.mod", bytes({'M', 'T', 'h', 'd', 0}), menu_silent, ""},
        {"random module", Archive::SFX, "menu.mod", bytes(random_bytes(4000, 3)), menu_silent, ""},
        {"module cut short", Archive::SFX, "menu.mod", mod_cut_short, menu_silent, ""},
        {"empty module", Archive::SFX, "menu.mod", bytes({}), menu_silent,
         "Failed with broken music menu.mod in DIR/sfx.zda\n"},
        {"missing module", Archive::SFX, "-menu.mod", bytes({}), menu_silent,
         "Failed with missing music menu.mod in DIR/sfx.zda\n"},
        {"empty level", Archive::MAPS, "vorp-001.vrl", bytes({}), [] { return load_first_level({}); }, ""},
        {"oversized level", Archive::MAPS, "vorp-001.vrl", oversized_level,
         [&level] { return load_first_level(level); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report r = run_case(c.archive, c.entry, c.make, c.body);
        ASSERT_TRUE(r.exited) << "the child crashed";
        EXPECT_EQ(r.verdict, "");
        EXPECT_EQ(r.printed, c.printed);
        EXPECT_LT(r.grown_kb, PEAK_LIMIT_KB);
        // Sanitizer runtimes raise the absolute peak, so only the growth is checked in sanitized
        // builds.
        if (!SANITIZED) {
            EXPECT_LT(r.peak_kb, PEAK_LIMIT_KB);
        }
        printf("  %-32s peak RSS %ld KB\n", c.name, r.peak_kb);
    }
}

} // namespace
