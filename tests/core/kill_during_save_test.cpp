#include "recipes/recipe_table.h"
#include "shell/settings_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace vantor;
using vantor::test::TempDir;

namespace {

Settings settingsNumbered(int n)
{
    Settings s;
    s.OvenSetPoints[0] = n;
    s.run.recipe = "Р" + std::to_string(n);
    return s;
}

std::string recipeName(int n)
{
    return "Р" + std::to_string(n);
}

// The child: saves Vantor.ini and changes Recepts.edb over and over, numbering each
// save, until it is killed; it writes a byte to `started` once the first save is whole.
// Every recipe keeps its number as its weight, and the table holds the last one or two.
[[noreturn]] void saveUntilKilled(const std::string &dir, int started)
{
    const SettingsFile file(dir + "/Vantor.ini");
    RecipeTable table(dir + "/Recepts.edb");
    table.setUp();
    table.open();
    for (int n = 1; n < 1000000; ++n) {
        file.save(settingsNumbered(n));
        table.Append();
        table.buffer().NAME = recipeName(n);
        table.buffer().W[0] = n;
        table.Post();
        if (n > 1) {
            table.First();
            if (table.current().NAME == recipeName(n))
                table.Next();
            table.Delete();
        }
        if (n == 1 && ::write(started, "s", 1) != 1)
            ::_exit(1);
    }
    ::_exit(0);
}

} // namespace

// Killed at any moment of a save, the station leaves each file as the last complete save
// made it: Vantor.ini old or new, never half, and Recepts.edb a sound database.
TEST(KillDuringSave, EveryKillLeavesWholeFiles)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    int killedMidway = 0;
    for (int round = 0; round < 40; ++round) {
        TempDir dir;
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            saveUntilKilled(dir.path(), started[1]);
        ::close(started[1]);
        char byte = 0;
        const bool saving = ::read(started[0], &byte, 1) == 1;
        ::close(started[0]);
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(saving && WIFSIGNALED(status)) << "the child ended by itself";

        // Vantor.ini: exactly what some save wrote.
        std::vector<std::string> problems;
        const SettingsFile file(dir.file("Vantor.ini"));
        const Settings read = file.load(problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        if (std::filesystem::exists(dir.file("Vantor.ini"))) {
            const int n = read.OvenSetPoints[0];
            TempDir expected;
            ASSERT_TRUE(SettingsFile(expected.file("Vantor.ini")).save(settingsNumbered(n)));
            EXPECT_EQ(dir.read("Vantor.ini"), expected.read("Vantor.ini")) << "save " << n;
            killedMidway += n > 1 ? 1 : 0;
        }
        // Recepts.edb: passes the start-up check, and holds whole recipes.
        RecipeTable table(dir.file("Recepts.edb"));
        ASSERT_NO_THROW(table.setUp()) << "round " << round;
        table.open();
        EXPECT_LE(table.names().size(), 2u);
        for (table.First(); !table.Eof(); table.Next())
            EXPECT_EQ(recipeName(table.current().W[0]), table.current().NAME);

        // No temporary file of a settings save is left once it was read again. (A cold
        // rollback journal may stay: SQLite ignores it and removes it at the next write.)
        for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "Vantor.ini" || name.rfind("Recepts.edb", 0) == 0) << name;
        }
    }
    EXPECT_GT(killedMidway, 0) << "no kill fell after the second save";
}
