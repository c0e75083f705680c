#include "session/files_aside.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using vantor::test::TempDir;
namespace fs = std::filesystem;

namespace {

// A working directory with its settings and no recipe file, and a snapshot's files
// (settings and recipes) that a rebuild puts in their place.
struct FilesAsideTest : ::testing::Test
{
    void SetUp() override
    {
        work.write("Vantor.ini", "own settings");
        snapshot.write("Vantor.ini", "snapshot's settings");
        snapshot.write("Recepts.edb", "snapshot's recipes");
    }
    void rebuildStarts() const
    {
        for (const char *name : {"Vantor.ini", "Recepts.edb"})
            fs::copy_file(snapshot.file(name), work.file(name),
                          fs::copy_options::overwrite_existing);
    }
    void expectOwnFilesOnly() const
    {
        EXPECT_EQ(work.read("Vantor.ini"), "own settings");
        EXPECT_FALSE(fs::exists(work.file("Recepts.edb")));
        for (const char *left : {"Vantor.ini.aside", "Recepts.edb.aside", "rebuild.aside"})
            EXPECT_FALSE(fs::exists(work.file(left))) << left;
    }

    TempDir work;
    TempDir snapshot;
};

} // namespace

TEST_F(FilesAsideTest, AFailedRebuildPutsBackWhatWasThereAndNothingElse)
{
    {
        vantor::session::FilesAside aside(work.path());
        rebuildStarts();
    }
    expectOwnFilesOnly();
}

// The new settings file takes the mode of the one it replaces.
TEST_F(FilesAsideTest, ARebuildThatStandsKeepsItsFiles)
{
    fs::permissions(work.file("Vantor.ini"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                        | fs::perms::others_read);
    fs::permissions(snapshot.file("Vantor.ini"), fs::perms::owner_read | fs::perms::owner_write);
    {
        vantor::session::FilesAside aside(work.path());
        rebuildStarts();
        aside.drop();
    }
    EXPECT_EQ(work.read("Vantor.ini"), "snapshot's settings");
    EXPECT_EQ(work.read("Recepts.edb"), "snapshot's recipes");
    EXPECT_EQ(fs::status(work.file("Vantor.ini")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                  | fs::perms::others_read);
    EXPECT_EQ(vantor::session::putBackAtStart(work.path()), "");
}

// A process killed in the middle of a rebuild leaves the files aside; the next start
// puts them back and says so.
TEST_F(FilesAsideTest, ARebuildCutShortIsUndoneAtTheNextStart)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ends here without unwinding, as a killed process would.
        vantor::session::FilesAside aside(work.path());
        rebuildStarts();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_TRUE(fs::exists(work.file("Vantor.ini.aside")));
    EXPECT_EQ(work.read("Vantor.ini"), "snapshot's settings");

    EXPECT_EQ(vantor::session::putBackAtStart(work.path()),
              "Vantor.ini put back as before a rebuild that was cut short");
    expectOwnFilesOnly();
    EXPECT_EQ(vantor::session::putBackAtStart(work.path()), "");
}
