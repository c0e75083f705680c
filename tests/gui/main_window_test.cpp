/*
 * Exercises the station's main window end to end through the StationWindow fixture. It covers the
 * window's geometry and named regions, the design state projected from the control model, and
 * clicks that travel to the station and back into the widgets. It also covers refresh after direct
 * model changes, shutdown by the off button or by close(), a shutdown that cannot write its
 * settings, the trainer pause with a clock driver, and malfunction colours. Widgets are looked up
 * by object names that match the control names of the station's form. Tests that change the model
 * themselves call refresh(), operate() or advance() before reading the widgets. Two derived
 * fixtures override prepareDirectory to put a recipe file, or a directory named like the settings
 * file, into the given directory.
 */
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include "forms/clock_driver.h"
#include "forms/error_box.h"
#include "instruments/data_grid.h"
#include "instruments/tab_frame.h"
#include "instruments/theme.h"
#include "station_window.h"

using namespace vantor;
using vantor::gui::MainWindow;

namespace {

// Adds nothing to StationWindow; it gives the tests their suite name and is the base of the two
// fixtures below that override prepareDirectory.
class MainWindowTest : public StationWindow
{
};

// Looks a colour name up in the standard theme, so expectations are written by colour name rather
// than as RGB literals.
QColor rgb(const char *name)
{
    return instruments::Theme::standard().color(name);
}

} // namespace

TEST_F(MainWindowTest, IsOneFramelessTopLevelWindowAtTheCorner)
{
    EXPECT_EQ(window->size(), QSize(1016, 760));
    EXPECT_EQ(window->pos(), QPoint(0, 0));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // Every child widget is checked, with its object name printed on failure, so any dialog the
    // window uses must be a child inside it rather than a window of its own.
    for (QWidget *w : window->findChildren<QWidget *>())
        EXPECT_FALSE(w->isWindow()) << w->objectName().toStdString();
}

TEST_F(MainWindowTest, RegionsAndControlsStandAtTheirLayoutPlaces)
{
    struct Case
    {
        const char *name;
        // The widget's rectangle in window coordinates: its own origin mapped up to the window,
        // with its own size.
        QRect inWindow;
    };
    // Control panel positions are inside the group box, which sits inside Panel1's bevels.
    const QPoint group(2, 482);
    // Panel5's origin in the window is (148, 504); the switches inside it are placed from here, so
    // iSL5 lands at (828, 512).
    const QPoint modes = group + QPoint(146, 22);
    // The four bands stack to the window's height: 33 + 447 + 250 + 30 = 760.
    const Case cases[] = {
        {"Panel19", {0, 0, 1016, 33}},
        {"PageControl1", {0, 33, 1016, 447}},
        {"Panel1", {0, 480, 1016, 250}},
        {"Panel20", {0, 730, 1016, 30}},
        {"iLabel15", {group + QPoint(16, 24), QSize(129, 29)}},
        {"iSR1", {group + QPoint(32, 64), QSize(97, 177)}},
        {"Panel5", {group + QPoint(146, 22), QSize(855, 91)}},
        {"iSL1", {modes + QPoint(10, 8), QSize(161, 73)}},
        {"iSL5", {modes + QPoint(680, 8), QSize(161, 73)}},
        {"StartB", {group + QPoint(320, 128), QSize(329, 105)}},
        {"OFFButton", {group + QPoint(840, 136), QSize(137, 89)}},
    };
    for (const Case &c : cases) {
        // mapTo walks through every parent in between, so the check holds however deeply the
        // widget is nested.
        QWidget *w = widget(c.name);
        EXPECT_EQ(QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()), c.inWindow) << c.name;
    }
}

TEST_F(MainWindowTest, ShowsTheDesignStateOfTheControlModel)
{
    EXPECT_EQ(widget("Panel19")->property("caption"), QStringLiteral("ЭМУЛЯТОР"));
    EXPECT_EQ(widget("Panel19")->property("color"), rgb("clMenuHighlight"));
    EXPECT_EQ(widget("Panel20")->property("color"), rgb("clNavy"));
    EXPECT_EQ(widget("Panel20")->property("caption"), QString());
    EXPECT_EQ(widget("PageControl1")->property("captions"),
              QStringList({QStringLiteral("  ПРОИЗВОДСТВО  "), QStringLiteral("  БАЗА РЕЦЕПТОВ  "),
                           QStringLiteral("  КАЛИБРОВКА  "), QStringLiteral("  РЕЖИМ ПЕЧИ  "),
                           QStringLiteral("  КОНТРОЛЬ  ")}));
    // Only the first sheet is shown at the start; the other pages' sheets are hidden.
    EXPECT_FALSE(widget("TabSheet1")->isHidden());
    EXPECT_TRUE(widget("TabSheet2")->isHidden());
    EXPECT_EQ(widget("Panel2")->property("color"), rgb("clTeal"));
    EXPECT_EQ(widget("dxfGroupBox1")->property("caption"), QStringLiteral("  ПАНЕЛЬ УПРАВЛЕНИЯ  "));
    EXPECT_EQ(widget("iLabel15")->property("caption"), QStringLiteral("ПОДГОТОВКА"));

    // iSL1 is active but disabled, while iSL3 is inactive but enabled, so the active state and the
    // enabled state are projected independently.
    EXPECT_TRUE(widget("iSL1")->property("active").toBool());
    EXPECT_FALSE(widget("iSL1")->isEnabled());
    EXPECT_EQ(widget("iSL3")->property("caption"), QStringLiteral("КАЛИБРОВКА"));
    EXPECT_FALSE(widget("iSL3")->property("active").toBool());
    EXPECT_TRUE(widget("iSL3")->isEnabled());
    EXPECT_FALSE(widget("iSR1")->property("active").toBool());
    EXPECT_EQ(widget("StartB")->property("color"), rgb("clGreen"));
    EXPECT_EQ(widget("StartB")->property("lines"), QStringList{QStringLiteral("СТАРТ")});
    EXPECT_EQ(widget("OFFButton")->property("lines"), QStringList{QStringLiteral("ВЫКЛЮЧИТЬ")});
}

TEST_F(MainWindowTest, ATouchGoesThroughTheStationAndTheWidgetsFollow)
{
    // The click goes to the station's form; both the model's iSL2 and its widget report active
    // afterwards, and the tab frame's index equals whatever page the model chose.
    click("iSL2");
    EXPECT_TRUE(station->form().iSL2.active());
    EXPECT_TRUE(widget("iSL2")->property("active").toBool());
    EXPECT_EQ(widget("PageControl1")->property("currentIndex").toInt(),
              station->form().PageControl1.page);

    // The result is compared with the model rather than a fixed value, so the test holds whichever
    // way the click sets iSR1.
    click("iSR1");
    EXPECT_EQ(widget("iSR1")->property("active").toBool(), station->form().iSR1.active());
}

TEST_F(MainWindowTest, ATabHeaderTouchTurnsThePage)
{
    auto *tabs = widget<instruments::TabFrame>("PageControl1");
    // Clicks the centre of the third tab header, index 2; the page reaches the model, and from
    // there the tab frame and the visibility of TabSheet3 (the sheets are numbered from 1).
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(station->form().PageControl1.page, 2);
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_TRUE(widget("TabSheet1")->isHidden());
    EXPECT_FALSE(widget("TabSheet3")->isHidden());
}

namespace {

class RecipeGridTest : public MainWindowTest
{
protected:
    // Writes Recepts.edb with three recipe names into the directory, so the grid has rows 0 to 2.
    void prepareDirectory(const QString &dir) override
    {
        writeRecipes(QDir(dir).filePath(QStringLiteral("Recepts.edb")).toStdString(),
                     {"А", "Б", "В"});
    }
};

} // namespace

TEST_F(RecipeGridTest, ATouchOnARowMakesItTheCurrentRecord)
{
    auto *grid = widget<instruments::DataGrid>("DBGrid1");
    // For a row height of 20, row 2 is centred at y = 2 + 3 * 20 + 10 = 72, below the title and
    // rows 0 and 1.
    const auto rowCentre = [grid](int shown) {
        // Under the title, which is as high as a row.
        return QPoint(grid->width() / 2,
                      2 + (shown + 1) * grid->rowHeight() + grid->rowHeight() / 2);
    };
    // iSL2 turns to page 1, as the pause test also shows; the grid then stands on its first row.
    click("iSL2");
    ASSERT_EQ(grid->currentRow(), 0);

    // A row click sets the model's DBGrid1.current and the recipe table's current name, and the
    // widget follows the model.
    QTest::mouseClick(grid, Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(station->form().DBGrid1.current, 2);
    EXPECT_EQ(station->recipeTable().currentName(), "В");
    EXPECT_EQ(grid->currentRow(), 2);

    QTest::mouseClick(grid, Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(grid->currentRow(), 1);
    // The button acts on the current record, so the selection is the row just clicked, Б, not the
    // earlier В.
    click("dxfColorButton8"); // "ВЫБРАТЬ"
    EXPECT_EQ(station->batch().SelectedRecipe, "Б");
}

TEST_F(MainWindowTest, ModelChangesShowAfterARefresh)
{
    // Each cast gives null if the control has another type; the ASSERT stops the test before
    // either pointer is used.
    auto *start = dynamic_cast<ColorButtonControl *>(station->control("StartB"));
    auto *pages = dynamic_cast<PageControl *>(station->control("PageControl1"));
    ASSERT_TRUE(start && pages);
    // The model is changed inside station->act, and the widgets are read only after
    // window->refresh().
    station->act([&] {
        start->color = Color::clRed;
        start->lines = {"ПРОДОЛЖИТЬ", "ЗАМЕС"};
        station->control("iSL4")->enabled = false;
        pages->page = 4;
    });
    window->refresh();
    EXPECT_EQ(widget("StartB")->property("color"), rgb("clRed"));
    EXPECT_EQ(widget("StartB")->property("lines"),
              QStringList({QStringLiteral("ПРОДОЛЖИТЬ"), QStringLiteral("ЗАМЕС")}));
    EXPECT_FALSE(widget("iSL4")->isEnabled());
    // Page 4 is the fifth tab, so TabSheet5 is the sheet shown.
    EXPECT_FALSE(widget("TabSheet5")->isHidden());

    // After 1500 ms of station time and another refresh, the colour set directly on the model is
    // still shown.
    station->advance(1500);
    window->refresh();
    EXPECT_EQ(widget("StartB")->property("color"), rgb("clRed"));
}

TEST_F(MainWindowTest, OffButtonEndsTheStationAndSavesTheSettings)
{
    QSignalSpy ended(window.get(), &MainWindow::stationEnded);
    click("OFFButton");
    EXPECT_TRUE(station->ended());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(QFileInfo(path("Vantor.ini")).isFile());
    // A later refresh does not emit stationEnded again; the count stays at one.
    window->refresh();
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(MainWindowTest, ClosingByOtherMeansRunsTheShutdown)
{
    QSignalSpy ended(window.get(), &MainWindow::stationEnded);
    // close() runs the same shutdown as the off button: the station ends, the signal fires once
    // and the settings file is written.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(station->ended());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(QFileInfo(path("Vantor.ini")).isFile());
}

namespace {

// The settings file's place is taken by a directory, so the shutdown cannot write it.
class UnwritableSettingsTest : public MainWindowTest
{
protected:
    void prepareDirectory(const QString &dir) override
    {
        ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("Vantor.ini")));
    }
};

} // namespace

TEST_F(UnwritableSettingsTest, AFailedShutdownKeepsTheWindowAndShowsTheErrorInside)
{
    gui::ErrorBox *box = window->errorBox();
    // The box may already hold messages, so the counts below are taken relative to this number.
    const qsizetype before = box->pending().size();
    QSignalSpy ended(window.get(), &MainWindow::stationEnded);

    // close() returns false: the window stays open, the station is not ended and no signal is
    // sent.
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(station->ended());
    EXPECT_EQ(ended.count(), 0);
    ASSERT_EQ(box->pending().size(), before + 1);
    EXPECT_TRUE(box->pending().last().startsWith(QStringLiteral("Unable to write to ")));
    // The error is shown as a child inside the window, never as a separate window, which keeps the
    // rule of the first test.
    EXPECT_EQ(box->parentWidget(), window.get());
    EXPECT_FALSE(box->isWindow());
    EXPECT_FALSE(box->isHidden());

    // Dismisses each message, the earlier ones plus the new one, before + 1 in all; only then is
    // the box empty and hidden.
    for (qsizetype i = 0; i <= before; ++i)
        box->dismiss();
    EXPECT_TRUE(box->pending().isEmpty());
    EXPECT_TRUE(box->isHidden());
}

// The trainer's pause: the marker is projected from the control model like any control,
// the clock driver arms no wake-up and lets no real time count, and touches still act.
TEST_F(MainWindowTest, FrozenTheTitleBandShowsThePauseMarkerAndTheClockSleeps)
{
    QWidget *marker = widget("TrainerPause");
    ASSERT_NE(marker, nullptr);
    // The marker exists from the start, hidden, as a child lying wholly inside the title band.
    EXPECT_TRUE(marker->isHidden());
    EXPECT_EQ(marker->parentWidget(), widget("Panel19"));
    EXPECT_TRUE(widget("Panel19")->rect().contains(marker->geometry()));

    gui::ClockDriver clock(*station, 1);
    window->setClockDriver(&clock);
    clock.start();
    // While the station runs, the driver has a wake-up armed: nextWakeMs is 0 or more.
    EXPECT_GE(clock.nextWakeMs(), 0);

    // Freezing through operate() shows the marker and disarms the wake-up, which is reported as
    // -1.
    window->operate([this] { station->freeze(); });
    EXPECT_FALSE(marker->isHidden());
    EXPECT_EQ(marker->property("caption"), QStringLiteral("ПАУЗА ТРЕНАЖЁРА"));
    EXPECT_EQ(clock.nextWakeMs(), -1);
    const std::int64_t frozenAt = station->now();
    // Touches still act while frozen: the page turns to 1 and TabSheet2 is shown.
    click("iSL2");
    EXPECT_EQ(station->form().PageControl1.page, 1);
    EXPECT_FALSE(widget("TabSheet2")->isHidden());
    // A 60 000 ms jump and a catch-up leave station time at frozenAt while frozen.
    window->operate([this] { station->jump(60'000); });
    clock.catchUp();
    EXPECT_EQ(station->now(), frozenAt);
    EXPECT_EQ(clock.nextWakeMs(), -1);

    window->operate([this] { station->run(); });
    EXPECT_TRUE(marker->isHidden());
    EXPECT_GE(clock.nextWakeMs(), 0);
    // After run(), a 1500 ms jump moves time at least that far past the frozen moment.
    window->operate([this] { station->jump(1500); });
    EXPECT_GE(station->now(), frozenAt + 1500);
    // Detaches the driver, which lives on the stack, before it is destroyed at the end of the
    // test.
    window->setClockDriver(nullptr);
}

TEST_F(MainWindowTest, AMalfunctionLooksLikeThePlantFaultItStandsFor)
{
    // The fault is turned on through operate(), as a panel event; Panel3 is checked only after 500
    // ms of station time.
    window->operate([this] { EXPECT_EQ(station->malfunction("mixer", true), ""); });
    advance(500);
    EXPECT_EQ(widget("Panel3")->property("color"), rgb("clRed"));
    // Clearing every malfunction returns Panel3 to navy after another 500 ms.
    window->operate([this] { station->clearMalfunctions(); });
    advance(500);
    EXPECT_EQ(widget("Panel3")->property("color"), rgb("clNavy"));
}
