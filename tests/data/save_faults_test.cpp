// Saves that the system refuses: the player is told which file and why, the
// previous file stays whole and no temporary file is left behind. Each case
// runs in a child process, since some need their own mount namespace or
// another user.
#include "audio/audio.h"
#include "data/highscore.h"
#include "data/settings.h"
#include "menu/settings_table.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int temp_files_in(const std::string& dir)
{
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (is_save_temp_name(e.path().filename().c_str(), "vorp.cfg")
            || is_save_temp_name(e.path().filename().c_str(), "vorp.hi"))
            n++;
    return n;
}

// What the child saw, sent back through a pipe.
struct Outcome {
    bool skipped = false;
    std::string skip_reason;
    std::string printed;
    bool old_file_intact = false;
    int temps_left = -1;
};

enum { CHILD_OK = 0, CHILD_SKIP = 77 };

// Runs `prepare` (which may return a reason to skip) then `save` in a child
// whose standard error goes to the parent; the child checks the directory
// itself, because a mount it made is visible only to it.
Outcome run_in_child(const std::string& dir, const std::string& file,
                     const std::function<std::string()>& prepare,
                     const std::function<void()>& save)
{
    int out_pipe[2];
    Outcome result;
    if (pipe(out_pipe) != 0)
        return result;
    fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        close(out_pipe[0]);
        dup2(out_pipe[1], STDERR_FILENO);
        std::string reason = prepare();
        if (!reason.empty()) {
            fprintf(stderr, "%s", reason.c_str());
            _exit(CHILD_SKIP);
        }
        std::string before = slurp(dir + "/" + file);
        save();
        bool intact = slurp(dir + "/" + file) == before;
        int temps = temp_files_in(dir);
        _exit((intact ? 0 : 1) | (temps == 0 ? 0 : 2));
    }
    close(out_pipe[1]);
    char buf[512];
    ssize_t n;
    while ((n = read(out_pipe[0], buf, sizeof buf)) > 0)
        result.printed.append(buf, (size_t)n);
    close(out_pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return result;
    int code = WEXITSTATUS(status);
    if (code == CHILD_SKIP) {
        result.skipped = true;
        result.skip_reason = result.printed;
        return result;
    }
    result.old_file_intact = (code & 1) == 0;
    result.temps_left = (code & 2) ? 1 : 0;
    return result;
}

// Root writes into read-only folders anyway; the child then becomes
// "nobody" so the folder's permissions count.
std::string become_ordinary_user()
{
    if (geteuid() != 0)
        return "";
    if (setgid(65534) != 0 || setuid(65534) != 0)
        return "cannot drop root privileges to test a read-only folder";
    return "";
}

// A private mount namespace (through a user namespace when not root) so a
// tiny tmpfs can be mounted over the save folder.
std::string mount_small_tmpfs(const std::string& dir, const char* size)
{
    int flags = CLONE_NEWNS | (geteuid() == 0 ? 0 : CLONE_NEWUSER);
    if (unshare(flags) != 0)
        return std::string("no mount namespace on this machine: ") + strerror(errno);
    mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    std::string opts = std::string("size=") + size;
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, opts.c_str()) != 0)
        return std::string("cannot mount a small tmpfs: ") + strerror(errno);
    return "";
}

class SaveFaults : public ::testing::Test {
protected:
    ScratchDir scratch{"save"};
    std::string dir = scratch.path;

    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
        chmod(dir.c_str(), 0755);
        settings_set_directory(dir.c_str());
    }

    void TearDown() override
    {
        chmod(dir.c_str(), 0755);
        settings_set_directory(nullptr);
    }
};

TEST_F(SaveFaults, RefusedSaveIsReportedAndLeavesTheOldFileAndNoTemporary)
{
    const std::function<void()> save_settings = [] { settings_save(); };
    const std::function<void()> save_highscores = [] { highscore_save(); };
    struct Case {
        const char* name;
        const char* file;
        std::function<std::string(const std::string&)> prepare;
        const std::function<void()>& save;
        const char* reason;
    };
    const Case cases[] = {
        {"read-only folder", "vorp.cfg",
         [](const std::string& d) {
             chmod(d.c_str(), 0555);
             return become_ordinary_user();
         },
         save_settings, "Permission denied"},
        {"directory in the file's place", "vorp.hi",
         [](const std::string& d) {
             fs::remove(d + "/vorp.hi");
             fs::create_directory(d + "/vorp.hi");
             return std::string();
         },
         save_highscores, "Is a directory"},
        {"full disk", "vorp.cfg",
         [](const std::string& d) {
             std::string reason = mount_small_tmpfs(d, "8k");
             if (!reason.empty())
                 return reason;
             // The old settings, then filler up to the last byte of the disk.
             std::ofstream(d + "/vorp.cfg") << "mus_volume=10\n";
             std::ofstream filler(d + "/filler", std::ios::binary);
             std::string block(512, 'x');
             while (filler.write(block.data(), (std::streamsize)block.size()))
                 filler.flush();
             return std::string();
         },
         save_settings, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir + "/" + c.file) << "old contents";
        std::string path = dir + "/" + c.file;
        Outcome o = run_in_child(dir, c.file, [&] { return c.prepare(dir); }, c.save);
        chmod(dir.c_str(), 0755);
        if (o.skipped) {
            printf("[  SKIPPED ] %s: %s\n", c.name, o.skip_reason.c_str());
            continue;
        }
        EXPECT_EQ(o.printed, "vorp: cannot save " + path + ": " + c.reason + "\n");
        EXPECT_TRUE(o.old_file_intact);
        EXPECT_EQ(o.temps_left, 0);
        fs::remove_all(path);
    }
}

TEST_F(SaveFaults, ASaveRemovesStaleTemporariesOfKilledSavesOnly)
{
    std::ofstream(dir + "/vorp.cfg") << "old";
    struct File {
        const char* name;
        bool old;
        bool survives;
    } const files[] = {
        {"vorp.cfg.a1B2c3", true, false},   // a save killed long ago
        {"vorp.hi.Zz9yX0", true, false},    // the other file's, cleaned by its save
        {"vorp.cfg.q7W8e9", false, true},   // another copy of the game saving now
        {"vorp.cfg.bak", true, true},       // not our pattern
        {"vorp.cfg.ab-123", true, true},
        {"vorp.cfgX123456", true, true},
        {"other.a1B2c3", true, true},
    };
    for (const File& f : files) {
        std::ofstream(dir + "/" + f.name) << "x";
        if (f.old) {
            struct utimbuf t = {time(nullptr) - 120, time(nullptr) - 120};
            utime((dir + "/" + f.name).c_str(), &t);
        }
    }
    settings_save();
    highscore_save();
    for (const File& f : files)
        EXPECT_EQ(fs::exists(dir + "/" + f.name), f.survives) << f.name;
    EXPECT_NE(slurp(dir + "/vorp.cfg"), "old");
}

} // namespace
