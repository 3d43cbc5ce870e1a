/*
 * Tests where the player's own files and the game's archives are looked for: joining names onto
 * the user-file directory, choosing an installed per-user directory from XDG_DATA_HOME and HOME,
 * creating it with mode 0700, listing the candidate data places in order, picking the first
 * complete one, and the message printed when none is. The last test drives locate_game_files end
 * to end from a scratch working directory. The fixture supplies the scratch directory and restores
 * the user-file and archive directories afterwards; EnvGuard puts back any environment variable a
 * test changes.
 */
#include "data/archive.h"
#include "data/data_search.h"
#include "data/settings.h"
#include "data/user_files.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class UserFileScratch : public ::testing::Test {
protected:
    ScratchDir scratch{"userfiles"};
    std::string dir = scratch.path;

    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        // Puts the user-file directory back to nullptr and the archive directory back to ./data,
        // the state the other tests start from.
        user_files_set_directory(nullptr);
        archive_set_directory("./data");
    }
    void touch(const std::string& path)
    {
        // Parents are created first so fill_data can place archives in folders that do not exist
        // yet.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "x";
    }
    void fill_data(const std::string& data_dir, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            touch(data_dir + "/" + name);
    }
};

// Restores an environment variable when the test ends.
struct EnvGuard {
    std::string name;
    std::string old;
    // Tracks unset separately from set-to-empty, so the destructor restores exactly the state it
    // found.
    bool had;
    explicit EnvGuard(const char* n) : name(n)
    {
        const char* v = getenv(n);
        had = v != nullptr;
        old = v ? v : "";
    }
    ~EnvGuard()
    {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

TEST_F(UserFileScratch, UserFilePathFollowsTheDirectoryAndSettingsUseIt)
{
    // With no directory set, names come back bare and settings_path joins name and extension with
    // a dot.
    EXPECT_EQ(user_file_path("vorp.cfg"), "vorp.cfg");
    EXPECT_STREQ(settings_path("vorp", "hi"), "vorp.hi");
    user_files_set_directory(dir.c_str());
    EXPECT_EQ(user_file_path("vorp.cfg"), dir + "/vorp.cfg");
    EXPECT_STREQ(settings_path("vorp", "hi"), (dir + "/vorp.hi").c_str());
    // A trailing slash on the directory is not doubled in the result.
    user_files_set_directory((dir + "/").c_str());
    EXPECT_EQ(user_file_path("pack.hi"), dir + "/pack.hi");
    // An empty string acts like no directory at all.
    user_files_set_directory("");
    EXPECT_EQ(user_file_path("vorp.cfg"), "vorp.cfg");
}

TEST(UserFiles, InstalledDirectoryPrefersAnAbsoluteXdgDataHome)
{
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/vorp/"},
        {nullptr, "/home/p", "/home/p/.local/share/vorp/"},
        {"", "/home/p", "/home/p/.local/share/vorp/"},
        {"relative/data", "/home/p", "/home/p/.local/share/vorp/"},   // invalid, ignored
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) {
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1); else unsetenv("XDG_DATA_HOME");
        if (c.home) setenv("HOME", c.home, 1); else unsetenv("HOME");
        EXPECT_EQ(installed_user_directory(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

TEST_F(UserFileScratch, PrivateDirectoryIsCreatedWithItsParentsAndMode0700)
{
    // umask(0) lets the test see the mode make_private_directory asks for rather than one cut down
    // by the runner's mask; it is restored at once.
    mode_t old_mask = umask(0);
    std::string target = dir + "/home/.local/share/vorp/";
    bool made = make_private_directory(target);
    umask(old_mask);
    ASSERT_TRUE(made);
    // Both the intermediate parent and the target itself must end as 0700.
    for (const std::string& d : {dir + "/home/.local", target}) {
        struct stat st;
        ASSERT_EQ(stat(d.c_str(), &st), 0) << d;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
    }
    EXPECT_TRUE(make_private_directory(target)) << "an existing directory is fine";

    touch(dir + "/file");
    errno = 0;
    // A plain file in the way gives false with errno ENOTDIR, and so does a path beneath that
    // file.
    EXPECT_FALSE(make_private_directory(dir + "/file"));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(make_private_directory(dir + "/file/vorp/"));
    EXPECT_FALSE(make_private_directory(""));
}

TEST(DataSearch, PlacesAreWorkingDirectoryThenEnvironmentThenBesideTheExecutableThenInstalled)
{
    // Worked example: the executable /opt/games-root/games/vorp puts data beside it in
    // /opt/games-root/games/data and the installed place under its grandparent,
    // /opt/games-root/share/games/vorp/data.
    auto places = data_search_places("/srv/vorp-data", "/opt/games-root/games/vorp");
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0].source, DataSource::WORKING_DIRECTORY);
    EXPECT_EQ(places[0].directory, "./data");
    EXPECT_EQ(places[1].source, DataSource::ENVIRONMENT);
    EXPECT_EQ(places[1].directory, "/srv/vorp-data");
    EXPECT_EQ(places[2].source, DataSource::BESIDE_EXECUTABLE);
    EXPECT_EQ(places[2].directory, "/opt/games-root/games/data");
    EXPECT_EQ(places[3].source, DataSource::INSTALLED);
    EXPECT_EQ(places[3].directory, "/opt/games-root/share/games/vorp/data");

    // An unset or empty variable and an unknown executable add no place.
    EXPECT_EQ(data_search_places(nullptr, "/usr/games/vorp").size(), 3u);
    EXPECT_EQ(data_search_places("", "/usr/games/vorp").size(), 3u);
    // An empty executable path drops both places derived from it, leaving only ./data.
    EXPECT_EQ(data_search_places(nullptr, "").size(), 1u);
}

TEST_F(UserFileScratch, FirstPlaceWithAllThreeArchivesWins)
{
    fill_data(dir + "/partial", {"gfx.zda", "sfx.zda"});
    fill_data(dir + "/full", {"gfx.zda", "sfx.zda", "maps.zda"});
    fill_data(dir + "/later", {"gfx.zda", "sfx.zda", "maps.zda"});
    std::vector<DataPlace> places = {
        {DataSource::WORKING_DIRECTORY, dir + "/missing"},
        {DataSource::ENVIRONMENT, dir + "/partial"},
        {DataSource::INSTALLED, dir + "/full"},
        {DataSource::INSTALLED, dir + "/later"},
    };
    // missing and partial fail the three-archive check, so index 2 is chosen and the equally
    // complete later is never considered.
    EXPECT_EQ(first_complete_place(places), 2);
    places.erase(places.begin() + 2, places.end());
    // With only the incomplete places left, the result is -1.
    EXPECT_EQ(first_complete_place(places), -1);
}

TEST(DataSearch, NoDataMessageNamesEveryPlaceAndTheWaysOut)
{
    auto places = data_search_places(nullptr, "/usr/games/vorp");
    std::string text = no_data_message(places, false, "vorp-edit");
    // Each listed piece must appear: the program-name prefix, every place (the beside-executable
    // one with two spaces before its label), the unset-variable note and the build and install
    // hints.
    for (const char* part : {"vorp-edit: the game data", "./data", "/usr/games/data  (beside the executable",
                             "/usr/share/games/vorp/data", "VORP_DATA_DIR is not set", "make build",
                             "build/data", "make install"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " missing in:\n" << text;
    // With the variable set, its place carries the (VORP_DATA_DIR) label and the unset note
    // disappears.
    std::string with_env = no_data_message(data_search_places("/srv/d", "/usr/games/vorp"), true);
    EXPECT_NE(with_env.find("/srv/d  (VORP_DATA_DIR)"), std::string::npos) << with_env;
    EXPECT_EQ(with_env.find("not set"), std::string::npos) << with_env;
}

// The whole choice as the game makes it at start-up, from a scratch
// working directory.
TEST_F(UserFileScratch, LocatingTheDataChoosesWhereThePlayersFilesGo)
{
    EnvGuard env("VORP_DATA_DIR"), xdg("XDG_DATA_HOME");
    fs::path old_cwd = fs::current_path();
    fs::create_directories(dir + "/cwd");
    // Running from a fresh cwd makes ./data resolve inside the scratch tree, and XDG_DATA_HOME
    // keeps the installed user directory there too.
    fs::current_path(dir + "/cwd");
    setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);

    // An executable in a folder of its own, with nothing beside it.
    std::string lone = dir + "/bin/vorp";
    fs::create_directories(dir + "/bin");

    // Only the environment has the data: an installed-style run.
    setenv("VORP_DATA_DIR", VORP_BUILD_DIR "/data", 1);
    // Only the environment has data, so player files move to the per-user directory under
    // XDG_DATA_HOME, created with mode 0700.
    EXPECT_TRUE(locate_game_files("vorp", lone));
    EXPECT_STREQ(archive_directory(), VORP_BUILD_DIR "/data");
    EXPECT_EQ(user_file_path("vorp.cfg"), dir + "/xdg/vorp/vorp.cfg");
    struct stat st;
    ASSERT_EQ(stat((dir + "/xdg/vorp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // ./data in the working directory wins, and the files stay beside it.
    fs::create_directory_symlink(VORP_BUILD_DIR "/data", dir + "/cwd/data");
    // A ./data symlink in the working directory now wins over the environment, and player files
    // become bare names in that directory.
    EXPECT_TRUE(locate_game_files("vorp", lone));
    EXPECT_STREQ(archive_directory(), "./data");
    EXPECT_EQ(user_file_path("vorp.cfg"), "vorp.cfg");

    // Data beside the executable (a build tree run from elsewhere): the
    // files go beside it too, not into the working directory.
    fs::remove(dir + "/cwd/data");
    setenv("VORP_DATA_DIR", (dir + "/nowhere").c_str(), 1);
    fs::create_directory_symlink(VORP_BUILD_DIR "/data", dir + "/bin/data");
    // The environment points nowhere and ./data is gone, so data beside the executable wins and
    // player files are placed beside the executable too.
    EXPECT_TRUE(locate_game_files("vorp", lone));
    EXPECT_EQ(archive_directory(), dir + "/bin/data");
    EXPECT_EQ(user_file_path("vorp.cfg"), dir + "/bin/vorp.cfg");

    // Nowhere: a message, no choice made.
    fs::remove(dir + "/bin/data");
    testing::internal::CaptureStderr();
    // Nothing is found anywhere: the call returns false and explains on stderr.
    bool found = locate_game_files("vorp", lone);
    std::string err = testing::internal::GetCapturedStderr();
    fs::current_path(old_cwd);
    EXPECT_FALSE(found);
    EXPECT_NE(err.find(dir + "/nowhere  (VORP_DATA_DIR)"), std::string::npos) << err;
    EXPECT_NE(err.find(dir + "/bin/data  (beside the executable"), std::string::npos) << err;
    // The working directory is still empty, so a failed search creates no player files there.
    EXPECT_TRUE(fs::is_empty(dir + "/cwd"));
}

} // namespace
