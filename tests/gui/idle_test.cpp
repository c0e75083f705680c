#include <QTest>

#include <map>
#include <sqlite3.h>

#include "forms/clock_driver.h"
#include "forms/grid_model.h"
#include "plant/plant.h"
#include "station_window.h"

using namespace vantor;

namespace {

class IdlePanel : public StationWindow
{
};

// Counts the paint events of every widget of a window by name.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *top)
    {
        for (QWidget *w : top->findChildren<QWidget *>())
            w->installEventFilter(this);
        top->installEventFilter(this);
    }
    std::map<std::string, int> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++painted[watched->objectName().toStdString() + " ("
                      + watched->metaObject()->className() + ")"];
        return false;
    }
};

} // namespace

TEST_F(IdlePanel, TheClockWakesOnlyForTheStationsNextDeadline)
{
    const struct
    {
        double speed;
        int atMostMs;
    } cases[] = {{1, 500}, {10, 50}};
    for (const auto &c : cases) {
        gui::ClockDriver clock(*station, c.speed);
        window->setClockDriver(&clock);
        clock.start();
        EXPECT_GE(clock.nextWakeMs(), 0) << "speed " << c.speed;
        EXPECT_LE(clock.nextWakeMs(), c.atMostMs) << "speed " << c.speed;
        window->setClockDriver(nullptr);
    }

    // A keyboard sliding up wakes the panel at its own 20 ms pace, and only while it moves.
    gui::ClockDriver clock(*station, 1);
    window->setClockDriver(&clock);
    clock.start();
    click("iSL2");
    click("dxfCB12");
    EXPECT_LE(clock.nextWakeMs(), 20);
    QTest::qWait(600);
    EXPECT_EQ(station->keyboard().form.top, 480) << "up";
    EXPECT_GT(clock.nextWakeMs(), 20) << "nothing moves but the station's own timers";
    window->setClockDriver(nullptr);
}

TEST_F(IdlePanel, AnEventThatChangesNothingWritesNothingOntoTheWidgets)
{
    const std::uint64_t before = window->projection().writes();
    window->refresh();
    EXPECT_EQ(window->projection().writes(), before) << "no event, no copy";

    advance(500);
    const std::uint64_t afterTick = window->projection().writes();
    EXPECT_LT(afterTick - before, 10u) << "a refresh of an idle plant changes few values";
    click("Panel19"); // a caption: the touch changes nothing
    EXPECT_EQ(window->projection().writes(), afterTick);
}

// Between the station's ticks only the flow marks of the running conveyor move: nothing
// else on the panel is painted for them.
TEST_F(IdlePanel, AnIdleMimicWithTheConveyorFlowingPaintsOnlyTheConveyorPipe)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    station->plant().SetOutput(out::Conveyor);
    advance(500);
    ASSERT_TRUE(station->form().iTRN.flowOn);
    QTest::qWait(100);

    PaintCounter counter(window.get());
    QTest::qWait(700); // three or four steps of the marks, every 200 ms
    const std::string conveyor = "iTRN (vantor::instruments::Pipe)";
    EXPECT_GE(counter.painted[conveyor], 2);
    counter.painted.erase(conveyor);
    for (const auto &[name, paints] : counter.painted)
        ADD_FAILURE() << name << " painted " << paints << " times";
}

namespace {

void writeRecipes(const QString &dir, int count)
{
    sqlite3 *db = nullptr;
    sqlite3_open((dir + QStringLiteral("/Recepts.edb")).toUtf8().constData(), &db);
    const std::string sql
        = "CREATE TABLE Recepts (NAME TEXT, BUN1 INTEGER, BUN2 INTEGER, BUN3 INTEGER, "
          "BUN4 INTEGER, W1 INTEGER, W2 INTEGER, W3 INTEGER, W4 INTEGER, \"ADD\" INTEGER, "
          "MIX INTEGER, TIME INTEGER, UNLD INTEGER, TUNLD INTEGER);"
          "CREATE UNIQUE INDEX PriKey ON Recepts(NAME);"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
        + std::to_string(count)
        + ") INSERT INTO Recepts (NAME, BUN1, W1) SELECT printf('РЕЦЕПТ %06d', i), 1, 10 FROM n;";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Opens the recipe page over `count` recipes and returns how many rows the panel read for
// one step of the rocker, painted.
std::uint64_t rowsReadByOneStep(int count)
{
    QTemporaryDir dir;
    writeRecipes(dir.path(), count);
    Station station(dir.path().toStdString());
    gui::MainWindow window(station);
    station.start();
    window.refresh();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *pageSwitch = window.findChild<QWidget *>(QStringLiteral("iSL2"));
    QTest::mouseClick(pageSwitch, Qt::LeftButton, {}, pageSwitch->rect().center());
    EXPECT_EQ(station.form().DBGrid1.shownRows().size(), static_cast<std::size_t>(count));
    EXPECT_EQ(&station.form().DBGrid1.shownRows(), &station.recipeTable().names())
        << "the grid shows the table's own list";

    auto *view = window.findChild<QWidget *>(QStringLiteral("DBGrid1"));
    auto *model
        = qobject_cast<gui::GridModel *>(view->property("model").value<QAbstractItemModel *>());
    EXPECT_NE(model, nullptr);
    if (!model)
        return 0;
    QTest::qWait(100); // the page switch painted
    const std::uint64_t before = model->rowsRead();
    PaintCounter counter(&window);
    QMetaObject::invokeMethod(window.findChild<QWidget *>(QStringLiteral("iSwitchRocker3Way1")),
                              "downClicked");
    QTest::qWait(50);
    EXPECT_EQ(station.form().DBGrid1.current, 1);
    const std::string grid = "DBGrid1 (vantor::instruments::DataGrid)";
    EXPECT_EQ(counter.painted[grid], 1);
    counter.painted.erase(grid);
    for (const auto &[name, paints] : counter.painted)
        ADD_FAILURE() << "a step of the cursor painted " << name;
    return model->rowsRead() - before;
}

} // namespace

// A step of the rocker costs the same at any size of the table: the grid points at the
// table's names, and the panel reads only the rows it paints.
TEST(RecipeGridSize, ARockerStepReadsAsManyRowsAtAHundredAsAtAHundredThousand)
{
    const std::uint64_t small = rowsReadByOneStep(100);
    const std::uint64_t large = rowsReadByOneStep(100000);
    EXPECT_GT(small, 0u) << "the step is painted";
    EXPECT_EQ(small, large);
}
