#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <fstream>
#include <memory>
#include <sstream>

#include "instruments/data_grid.h"
#include "running_panel_fixture.h"
#include "session/session_folder.h"
#include "station.h"
#include "station_window.h"

using namespace vantor;

namespace {

// The panel recording into a session folder, with three recipes.
class RunningPanelTest : public RunningPanelFixture
{
protected:
    void prepareDirectory() override { writeRecipes(path("Recepts.edb"), {"А", "Б", "В"}); }

    Journal *recording() override
    {
        journal = std::make_unique<Journal>(session::begin(dir(), path("sessions/one")));
        return journal.get();
    }

    static std::string read(const std::string &file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<Journal> journal;
};

} // namespace

TEST_F(RunningPanelTest, BacktrackShowsTheMomentThenAndTheWindowDrivesTheNewStation)
{
    for (const char *line :
         {"touch iSL2", "jump 5", "row DBGrid1 3", "jump 5", "malfunction bin3_empty on", "jump 2"})
        ASSERT_EQ(panel->command(line), "ok") << line;
    QSignalSpy replaced(panel.get(), &RunningPanel::replaced);

    ASSERT_EQ(panel->command("backtrack 7"), "ok");

    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(panel->command("print Now"), "ok Now=7.000");
    EXPECT_EQ(panel->command("malfunction list"), "ok malfunctions: none");
    EXPECT_EQ(panel->station().form().DBGrid1.current, 2);
    // The window shows the new station's rows and current row…
    auto *grid = widget<instruments::DataGrid>("DBGrid1");
    EXPECT_FALSE(widget("TabSheet2")->isHidden());
    EXPECT_EQ(grid->currentRow(), 2);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->index(1, 0).data().toString(), QStringLiteral("Б"));
    // …and its touches reach the new station.
    QTest::mouseClick(grid, Qt::LeftButton, {},
                      QPoint(grid->width() / 2, 2 + grid->rowHeight() + grid->rowHeight() / 2));
    EXPECT_EQ(panel->station().form().DBGrid1.current, 0);
    QTest::mouseClick(widget("iSL1"), Qt::LeftButton);
    EXPECT_EQ(panel->command("expect PageControl1.Page 0"), "ok");

    // The way the session went is kept as a branch; the journal goes on from 7 s.
    EXPECT_NE(read(path("sessions/one/journal.branch-1")).find("malfunction bin3_empty on"),
              std::string::npos);
    const std::string kept = read(path("sessions/one/journal"));
    EXPECT_EQ(kept.find("malfunction"), std::string::npos);
    EXPECT_NE(kept.find("7000 touch iSL1"), std::string::npos) << kept;
}

TEST_F(RunningPanelTest, ASnapshotSavedOnThePanelLoadsThere)
{
    for (const char *line :
         {"touch iSL2", "jump 5", "snapshot save second", "touch iSL1", "jump 20"})
        ASSERT_EQ(panel->command(line), "ok") << line;
    EXPECT_EQ(panel->command("snapshot list"), "ok snapshot second");

    ASSERT_EQ(panel->command("snapshot load second"), "ok");

    EXPECT_EQ(panel->command("print Now"), "ok Now=5.000");
    EXPECT_FALSE(widget("TabSheet2")->isHidden());
    EXPECT_NE(read(path("sessions/one/branch-1/journal")).find("touch iSL1"), std::string::npos);
}

TEST_F(RunningPanelTest, ARebuildThatCannotStandLeavesThePanelAndItsFilesAsTheyWere)
{
    // A snapshot made where the station had been switched off.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("snapshots/off"))));
    std::ofstream(path("snapshots/off/journal")) << "0 start\n1000 close\n1000 # snapshot off\n";
    ASSERT_EQ(panel->command("touch iSL2"), "ok");
    const Station *running = &panel->station();
    const std::string recipes = read(path("Recepts.edb"));

    const std::string answer = panel->command("snapshot load off");

    EXPECT_EQ(answer, "error: the panel cannot go on from there: the station was closed then");
    EXPECT_EQ(&panel->station(), running);
    EXPECT_EQ(read(path("Recepts.edb")), recipes);
    EXPECT_FALSE(QFile::exists(qpath("Recepts.edb.aside")));
    EXPECT_FALSE(QFile::exists(qpath("Vantor.ini")));
    EXPECT_EQ(panel->command("expect PageControl1.Page 1"), "ok");
    EXPECT_EQ(panel->command("backtrack 99"),
              "error: backtrack 99 lies outside the session, which has run 0 s");
}

// Refused, the load leaves the session's folder byte for byte, and the journal takes what
// the trainee does next.
TEST_F(RunningPanelTest, ARefusedLoadLeavesTheSessionFolderAndTheJournalGoesOn)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("snapshots/off"))));
    std::ofstream(path("snapshots/off/journal")) << "0 start\n1000 close\n1000 # snapshot off\n";
    ASSERT_EQ(panel->command("touch iSL2"), "ok");
    const auto folder = [this] {
        std::string files;
        for (const QString &name :
             QDir(qpath("sessions/one")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            files += name.toStdString() + ": " + read(path("sessions/one/") + name.toStdString())
                + "\n";
        return files;
    };
    const std::string before = folder();

    EXPECT_NE(panel->command("snapshot load off"), "ok");

    EXPECT_EQ(folder(), before);
    ASSERT_EQ(panel->command("touch iSL1"), "ok");
    EXPECT_NE(read(path("sessions/one/journal")).find(" touch iSL1\n"), std::string::npos);
}

// A second after the start, and after a backtrack, the recipe list is read while the page
// is still closed: its first opening finds it and reads nothing.
TEST_F(RunningPanelTest, TheRecipeListIsReadAheadOfThePagesFirstOpening)
{
    const auto readAheadThenOpened = [this] {
        const RecipeTable &table = panel->station().recipeTable();
        const auto before = table.revision();
        ASSERT_TRUE(QTest::qWaitFor([&] { return table.revision() > before; }, 5000));
        EXPECT_FALSE(table.isOpen());
        EXPECT_EQ(table.names(), (std::vector<std::string>{"А", "Б", "В"}));
        const auto revision = table.revision();
        EXPECT_EQ(panel->command("touch iSL2"), "ok");
        EXPECT_EQ(table.revision(), revision) << "the opening read the list again";
    };
    ASSERT_EQ(panel->command("jump 1"), "ok");
    readAheadThenOpened();
    // Back to before the page was opened: the new station has read nothing yet.
    for (const char *line : {"touch iSL1", "jump 2", "backtrack 0.5"})
        ASSERT_EQ(panel->command(line), "ok") << line;
    readAheadThenOpened();
}
