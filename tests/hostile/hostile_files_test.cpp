// Files built to hurt, given to the real programs: a 200 MB level file, a
// pack whose level claims megabytes, a FIFO where a level should be, and
// settings and highscore files far larger than their formats. Each program
// runs as a child process; it must refuse the file before reading it,
// naming the file (and the limit, for a file too large), end within a few
// seconds instead of waiting on a FIFO, and peak under 64 MB of memory
// (the child's own maximum resident size, from wait4).
#include "data/archive_writer.h"
#include "data/file_read.h"

#include "support/sanitized.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr long PEAK_LIMIT_KB = 64 * 1024;
constexpr long long HUGE_BYTES = 200LL * 1000 * 1000;

struct Outcome {
    bool ended = false;        // within the time allowed
    int status = -1;           // exit status, or -signal
    long peak_kb = 0;
    std::string said;          // standard output and error
};

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `args` (args[0] a program of the build) in `dir` with `env` added;
// kills it after `seconds`.
Outcome run(const fs::path& dir, const std::vector<std::string>& args, const std::vector<std::string>& env = {},
            int seconds = 20)
{
    Outcome o;
    std::string out = (dir / "said.txt").string();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        close(fd);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    struct rusage usage{};
    for (;;) {
        pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            o.ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    o.peak_kb = usage.ru_maxrss;
    o.said = read_text(out);
    return o;
}

std::string program(const char* name)
{
    return std::string(VORP_BUILD_DIR) + "/" + name;
}

// A file of `bytes` letters 'o', written a megabyte at a time.
void write_letters(const fs::path& path, long long bytes)
{
    std::ofstream out(path, std::ios::binary);
    std::string chunk(1 << 20, 'o');
    for (long long left = bytes; left > 0; left -= (long long)chunk.size())
        out.write(chunk.data(), (std::streamsize)std::min<long long>(left, (long long)chunk.size()));
}

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
        fs::create_symlink(fs::path(VORP_BUILD_DIR) / "data", dir / "data");
    }

    void expect_small(const Outcome& o)
    {
        if (!SANITIZED) {
            EXPECT_LT(o.peak_kb, PEAK_LIMIT_KB) << o.said;
        }
    }

    ScratchDir scratch{"hostile-files"};
    fs::path dir = scratch.path;
};

TEST_F(HostileFiles, A200MegabyteLevelIsRefusedBeforeItIsRead)
{
    fs::create_directory(dir / "big");
    write_letters(dir / "big" / "001.txt", HUGE_BYTES);
    Outcome o = run(dir, {program("vorp"), "--levels", "big"});
    ASSERT_TRUE(o.ended) << "vorp --levels did not end";
    EXPECT_EQ(o.status, 1) << o.said;
    EXPECT_NE(o.said.find("big/001.txt: too large for a level file (200000000 bytes; the limit is 64 KiB)"),
              std::string::npos)
        << o.said;
    expect_small(o);

    // The tools that read level files, and the editor's open.
    for (const char* tool : {"vorp-solve", "vorp-measure", "vorp-edit"}) {
        Outcome t = run(dir, {program(tool), "big/001.txt"});
        ASSERT_TRUE(t.ended) << tool;
        EXPECT_NE(t.status, 0) << tool << ": " << t.said;
        EXPECT_NE(t.said.find("big/001.txt: too large for a level file"), std::string::npos) << tool << ": " << t.said;
        expect_small(t);
    }
    Outcome sim = run(dir, {program("vorp-sim"), "big/001.txt", "big/001.txt"});
    ASSERT_TRUE(sim.ended);
    EXPECT_EQ(sim.status, 2) << sim.said;
    EXPECT_NE(sim.said.find("level big/001.txt: too large for a level file"), std::string::npos) << sim.said;
    expect_small(sim);
}

TEST_F(HostileFiles, SimulationInputIsBounded)
{
    fs::copy_file(fs::path(VORP_SOURCE_DIR) / "tests" / "sim" / "route.txt", dir / "level.txt");
    write_letters(dir / "input.json", (long long)SIM_INPUT_LIMIT + 1);
    Outcome o = run(dir, {program("vorp-sim"), "level.txt", "input.json"});
    ASSERT_TRUE(o.ended);
    EXPECT_EQ(o.status, 2) << o.said;
    EXPECT_NE(o.said.find("input input.json: too large for an input file (4194305 bytes; the limit is 4 MiB)"),
              std::string::npos)
        << o.said;
    expect_small(o);
}

TEST_F(HostileFiles, AFifoInPlaceOfALevelIsNotWaitedFor)
{
    fs::create_directory(dir / "pipe");
    ASSERT_EQ(mkfifo((dir / "pipe" / "001.txt").c_str(), 0600), 0) << strerror(errno);
    Outcome o = run(dir, {program("vorp"), "--levels", "pipe"}, {}, 10);
    ASSERT_TRUE(o.ended) << "vorp waited on the FIFO";
    EXPECT_EQ(o.status, 1) << o.said;
    EXPECT_NE(o.said.find("pipe/001.txt: cannot read (not a regular file)"), std::string::npos) << o.said;

    for (const char* tool : {"vorp-solve", "vorp-edit"}) {
        Outcome t = run(dir, {program(tool), "pipe/001.txt"}, {}, 10);
        ASSERT_TRUE(t.ended) << tool << " waited on the FIFO";
        EXPECT_NE(t.status, 0) << tool;
        EXPECT_NE(t.said.find("pipe/001.txt: cannot read"), std::string::npos) << tool << ": " << t.said;
    }
    // A device is refused alike, and so is a FIFO given as a pack.
    Outcome device = run(dir, {program("vorp-solve"), "/dev/zero"}, {}, 10);
    ASSERT_TRUE(device.ended);
    EXPECT_NE(device.said.find("/dev/zero: cannot read (not a regular file)"), std::string::npos) << device.said;
    ASSERT_EQ(mkfifo((dir / "pack.zda").c_str(), 0600), 0);
    Outcome pack = run(dir, {program("vorp"), "--levels", "pack.zda"}, {}, 10);
    ASSERT_TRUE(pack.ended) << "vorp waited on the FIFO pack";
    EXPECT_EQ(pack.status, 1);
    EXPECT_NE(pack.said.find("pack.zda: cannot read (not a regular file)"), std::string::npos) << pack.said;
}

TEST_F(HostileFiles, APackLevelClaimingMegabytesIsRefusedBeforeItIsUnpacked)
{
    std::vector<ArchiveEntry> entries(2);
    entries[0].name = "vorp-001.vrl";
    entries[0].data.assign(3840, 0);
    entries[1].name = "vorp-002.vrl";
    entries[1].data.assign(8 << 20, 'o');
    std::string error;
    ASSERT_TRUE(archive_write((dir / "pack.zda").string(), entries, error)) << error;
    Outcome o = run(dir, {program("vorp"), "--levels", "pack.zda"});
    ASSERT_TRUE(o.ended);
    EXPECT_EQ(o.status, 1) << o.said;
    EXPECT_NE(o.said.find("pack.zda: entry vorp-002.vrl is too large (8388608 bytes; the limit is 64 KiB)"),
              std::string::npos)
        << o.said;
    expect_small(o);
}

// The game's own files: a 200 MB vorp.cfg and vorp.hi are named and left
// unread, the game plays on its defaults, and it replaces both at exit. The
// window's close request comes from the quit loop's stand-in player.
TEST_F(HostileFiles, HugeSettingsAndHighscoresAreLeftUnread)
{
    // Sparse: only their size matters, as nothing of them is read.
    std::ofstream(dir / "vorp.cfg").close();
    std::ofstream(dir / "vorp.hi").close();
    fs::resize_file(dir / "vorp.cfg", (uintmax_t)HUGE_BYTES);
    fs::resize_file(dir / "vorp.hi", (uintmax_t)HUGE_BYTES);
    Outcome o = run(dir, {program("vorp")},
                    {std::string("LD_PRELOAD=") + VORP_QUIT_DRIVER, "VORP_QUIT_PLAN=close@500",
                     "ASAN_OPTIONS=verify_asan_link_order=0"});
    ASSERT_TRUE(o.ended);
    EXPECT_EQ(o.status, 0) << o.said;
    EXPECT_NE(o.said.find("vorp.cfg: too large for a settings file (200000000 bytes; the limit is 64 KiB)"),
              std::string::npos)
        << o.said;
    EXPECT_NE(o.said.find("vorp.hi: too large for a highscore file (200000000 bytes; the limit is 1 KiB)"),
              std::string::npos)
        << o.said;
    expect_small(o);
    EXPECT_EQ(fs::file_size(dir / "vorp.hi"), 66u);
    EXPECT_LT(fs::file_size(dir / "vorp.cfg"), 1024u);
}

TEST_F(HostileFiles, AFifoAsSettingsIsNotWaitedFor)
{
    ASSERT_EQ(mkfifo((dir / "vorp.cfg").c_str(), 0600), 0);
    Outcome o = run(dir, {program("vorp")},
                    {std::string("LD_PRELOAD=") + VORP_QUIT_DRIVER, "VORP_QUIT_PLAN=close@500",
                     "ASAN_OPTIONS=verify_asan_link_order=0"},
                    15);
    ASSERT_TRUE(o.ended) << "vorp waited on the FIFO";
    EXPECT_EQ(o.status, 0) << o.said;
    EXPECT_NE(o.said.find("vorp.cfg: cannot read (not a regular file)"), std::string::npos) << o.said;
}

} // namespace
