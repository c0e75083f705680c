/*
 * Exercises each instrument widget on its own, driving it through property writes, Qt Test mouse
 * events and signal spies and watching its paints through an event filter. Each case builds a
 * fresh widget from a factory; shown() takes ownership, sizes it to its hint, shows it and flushes
 * pending events, so the widget's first paints are over before anything is counted. A PaintCounter
 * is then installed, the step under test is taken, and flushEvents() runs before the count is
 * read. The checks cover several behaviours: repaint only on a real change, size hints and touch
 * minimums, animation tied to motion and visibility, touches that emit a signal without changing
 * state, and how the grid scrolls and maps a touch to a row.
 */
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "instruments/bevel_panel.h"
#include "instruments/color_button.h"
#include "instruments/data_grid.h"
#include "instruments/framed_group_box.h"
#include "instruments/gradient_panel.h"
#include "instruments/label_3d.h"
#include "instruments/led.h"
#include "instruments/led_bar.h"
#include "instruments/motor.h"
#include "instruments/pipe.h"
#include "instruments/push_button.h"
#include "instruments/rocker_3way.h"
#include "instruments/rocker_switch.h"
#include "instruments/seven_segment.h"
#include "instruments/switch_led.h"
#include "instruments/tab_frame.h"
#include "instruments/theme.h"

using namespace vantor::instruments;

namespace {

using Factory = std::function<QWidget *()>;

// Returns a maker rather than a widget, so the case tables hold no widgets and each case builds
// its own instance only when the loop reaches it.
template <class W> Factory factory()
{
    return [] { return new W; };
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Public so a test can read it and reset it to zero between two steps.
    int paints = 0;

protected:
    // Returning false lets the event go on to the widget, so the widget paints as it would without
    // the filter; the filter only counts.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Delivers the events queued by the preceding step, then processes what they in turn cause, so a
// repaint requested by that step has happened by the time a count is read.
void flushEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Ownership is taken first, so the widget is deleted when the returned pointer leaves scope.
// Sizing to the hint before showing gives it an area to paint, and the flush lets its first paints
// happen before any counter is installed.
std::unique_ptr<QWidget> shown(QWidget *w)
{
    std::unique_ptr<QWidget> owner(w);
    w->resize(w->sizeHint());
    w->show();
    flushEvents();
    return owner;
}

// Colours come from the standard theme by name, so a case's value is an actual theme colour rather
// than a hand-written one.
QColor station(const char *name)
{
    return Theme::standard().color(name);
}

} // namespace

TEST(Instrument, SetterRepaintsOnlyOnARealChange)
{
    // Each case pairs an instrument with one property and a value that must differ from that
    // property's value on a freshly built widget.
    struct Case
    {
        const char *name;
        Factory make;
        const char *property;
        QVariant value;
    };
    const Case cases[] = {
        {"Led", factory<Led>(), "active", true},
        {"Led", factory<Led>(), "activeColor", station("clRed")},
        {"Pipe", factory<Pipe>(), "tubeColor", station("clRed")},
        {"Motor", factory<Motor>(), "backgroundColor", station("clOlive")},
        {"SevenSegment", factory<SevenSegment>(), "value", 42},
        {"SevenSegment", factory<SevenSegment>(), "powerOff", true},
        {"LedBar", factory<LedBar>(), "position", 60},
        {"RockerSwitch", factory<RockerSwitch>(), "active", true},
        {"SwitchLed", factory<SwitchLed>(), "caption", QStringLiteral("КАЛИБРОВКА")},
        {"SwitchLed", factory<SwitchLed>(), "active", true},
        {"ColorButton", factory<ColorButton>(), "color", station("clGreen")},
        {"ColorButton", factory<ColorButton>(), "lines",
         QStringList{QStringLiteral("ДОСТУП"), QStringLiteral("ОТКРЫТ")}},
        {"FramedGroupBox", factory<FramedGroupBox>(), "caption", QStringLiteral(" ВЕСЫ ")},
        {"Label3D", factory<Label3D>(), "caption", QStringLiteral("ВВЕРХ")},
        {"BevelPanel", factory<BevelPanel>(), "color", station("clNavy")},
        {"BevelPanel", factory<BevelPanel>(), "alignment",
         QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter))},
        {"PushButton", factory<PushButton>(), "caption", QStringLiteral("ВВОД")},
        {"Label3D", factory<Label3D>(), "relief", QVariant::fromValue(Label3D::Relief::Flat)},
        {"Label3D", factory<Label3D>(), "color", station("clTeal")},
        {"FramedGroupBox", factory<FramedGroupBox>(), "alignment",
         QVariant::fromValue(Qt::Alignment(Qt::AlignLeft))},
        {"GradientPanel", factory<GradientPanel>(), "endColor", station("clPurple")},
        {"DataGrid", factory<DataGrid>(), "rows", QStringList{QStringLiteral("ЦЕМЕНТ")}},
        {"DataGrid", factory<DataGrid>(), "currentRow", 0},
        {"TabFrame", factory<TabFrame>(), "currentIndex", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "." + c.property);
        auto w = shown(c.make());
        // Installed only after shown() has flushed, so the count holds nothing but paints caused
        // by the writes below.
        PaintCounter counter;
        w->installEventFilter(&counter);

        // If the value already matched, the first write would be the same no-op as the second and
        // the case would test nothing, so the case stops here.
        ASSERT_NE(w->property(c.property), c.value) << "the case must change something";
        w->setProperty(c.property, c.value);
        flushEvents();
        EXPECT_EQ(w->property(c.property), c.value);
        // A changing write must lead to at least one paint; more than one is allowed.
        EXPECT_GE(counter.paints, 1);

        counter.paints = 0;
        // Writing the same value again must not schedule any paint at all.
        w->setProperty(c.property, c.value);
        flushEvents();
        EXPECT_EQ(counter.paints, 0);
    }
}

TEST(Instrument, MinimumSizeFitsInsideTheHintAndTouchTargetsStayTouchable)
{
    struct Case
    {
        const char *name;
        Factory make;
        // True for instruments a finger presses; those must keep both sides of their minimum size
        // at or above the theme's touch minimum.
        bool touchTarget;
    };
    const Case cases[] = {
        {"Led", factory<Led>(), false},
        {"Pipe", factory<Pipe>(), false},
        {"Motor", factory<Motor>(), false},
        {"SevenSegment", factory<SevenSegment>(), false},
        {"LedBar", factory<LedBar>(), false},
        {"RockerSwitch", factory<RockerSwitch>(), true},
        {"Rocker3Way", factory<Rocker3Way>(), true},
        {"SwitchLed", factory<SwitchLed>(), true},
        {"ColorButton", factory<ColorButton>(), true},
        {"PushButton", factory<PushButton>(), true},
        {"TabFrame", factory<TabFrame>(), true},
        {"GradientPanel", factory<GradientPanel>(), false},
        {"DataGrid", factory<DataGrid>(), false},
    };
    const int touch = Theme::standard().touchMinimum();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Never shown: only the two size hints are read.
        std::unique_ptr<QWidget> w(c.make());
        const QSize hint = w->sizeHint();
        const QSize minimum = w->minimumSizeHint();
        EXPECT_TRUE(minimum.isValid() && hint.isValid());
        EXPECT_LE(minimum.width(), hint.width());
        EXPECT_LE(minimum.height(), hint.height());
        if (c.touchTarget) {
            // The smaller side is compared, so a target that is wide but thin still fails.
            EXPECT_GE(qMin(minimum.width(), minimum.height()), touch);
        }
    }
}

TEST(Instrument, DisplaySizeFollowsDigitsAndSegmentSize)
{
    SevenSegment s;
    // With the sign off, the width depends only on the digit count, so going from three to four
    // digits must widen the hint while keeping its height; a larger segment size must then make it
    // taller.
    s.setShowSign(false);
    s.setDigits(3);
    const QSize three = s.sizeHint();
    s.setDigits(4);
    EXPECT_GT(s.sizeHint().width(), three.width());
    EXPECT_EQ(s.sizeHint().height(), three.height());
    s.setSegmentSize(5);
    EXPECT_GT(s.sizeHint().height(), three.height());
}

TEST(Instrument, AnimationRunsOnlyWhileMovingAndSeen)
{
    struct Case
    {
        const char *name;
        Factory make;
        const char *moving;
    };
    const Case cases[] = {
        {"Pipe", factory<Pipe>(), "flowOn"},
        {"Motor", factory<Motor>(), "fanOn"},
    };
    // The "animating" property must be true only while the moving property is set and the widget
    // is visible, and it must follow hiding and showing in both directions.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = shown(c.make());
        EXPECT_FALSE(w->property("animating").toBool());
        w->setProperty(c.moving, true);
        EXPECT_TRUE(w->property("animating").toBool());
        w->hide();
        EXPECT_FALSE(w->property("animating").toBool());
        w->show();
        EXPECT_TRUE(w->property("animating").toBool());
        w->setProperty(c.moving, false);
        EXPECT_FALSE(w->property("animating").toBool());

        // Turned on while out of sight, it waits until it is shown.
        w->hide();
        // Turned on while hidden, it stays idle until the following show.
        w->setProperty(c.moving, true);
        EXPECT_FALSE(w->property("animating").toBool());
        w->show();
        EXPECT_TRUE(w->property("animating").toBool());
    }
}

TEST(Instrument, TouchOnlyAsksAndNeverFlipsItsOwnState)
{
    struct Case
    {
        const char *name;
        Factory make;
        const char *state; // nullptr when the instrument has no state of its own
    };
    const Case cases[] = {
        {"RockerSwitch", factory<RockerSwitch>(), "active"},
        {"SwitchLed", factory<SwitchLed>(), "active"},
        {"ColorButton", factory<ColorButton>(), nullptr},
        {"PushButton", factory<PushButton>(), nullptr},
        {"BevelPanel", factory<BevelPanel>(), nullptr},
        {"Label3D", factory<Label3D>(), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = shown(c.make());
        // The string form of SIGNAL is used because the cases are of different classes and share
        // no member-function pointer for clicked().
        QSignalSpy clicked(w.get(), SIGNAL(clicked()));
        const QVariant before = c.state ? w->property(c.state) : QVariant();
        QTest::mouseClick(w.get(), Qt::LeftButton, {}, w->rect().center());
        EXPECT_EQ(clicked.count(), 1);
        if (c.state) {
            // The instrument only reports the touch; its state is left for its owner to change.
            EXPECT_EQ(w->property(c.state), before);
        }

        // A touch that slides off before it lifts is no touch.
        QTest::mousePress(w.get(), Qt::LeftButton, {}, w->rect().center());
        // The release at (-5, -5) lies outside the widget's rect, so the count must still be one.
        QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(-5, -5));
        EXPECT_EQ(clicked.count(), 1);
    }
}

TEST(Instrument, ThreeWayRockerReportsTheHalfTouched)
{
    Rocker3Way rocker;
    rocker.resize(rocker.sizeHint());
    QSignalSpy up(&rocker, &Rocker3Way::upClicked);
    QSignalSpy down(&rocker, &Rocker3Way::downClicked);
    // A point a quarter of the way down lies in the upper half and one three quarters down lies in
    // the lower half, whatever height the size hint gives.
    const QPoint upper(rocker.width() / 2, rocker.height() / 4);
    const QPoint lower(rocker.width() / 2, rocker.height() * 3 / 4);

    QTest::mouseClick(&rocker, Qt::LeftButton, {}, upper);
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(down.count(), 0);
    QTest::mouseClick(&rocker, Qt::LeftButton, {}, lower);
    EXPECT_EQ(down.count(), 1);
    // Pressed on one half and lifted on the other: neither.
    QTest::mousePress(&rocker, Qt::LeftButton, {}, upper);
    QTest::mouseRelease(&rocker, Qt::LeftButton, {}, lower);
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(down.count(), 1);
}

TEST(Instrument, TabHeaderTouchLeavesTheCurrentTabToItsOwner)
{
    TabFrame tabs;
    tabs.setCaptions({QStringLiteral("  ПРОИЗВОДСТВО  "), QStringLiteral("  БАЗА РЕЦЕПТОВ  "),
                      QStringLiteral("  КАЛИБРОВКА  ")});
    tabs.resize(600, 200);
    QSignalSpy clicked(&tabs, &TabFrame::tabClicked);

    // The header touch is reported with its index, here 2, but currentIndex stays 0; only the
    // owner moves it.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 2);
    EXPECT_EQ(tabs.currentIndex(), 0);

    // A touch on the page area under the headers emits nothing.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.pageRect().center());
    EXPECT_EQ(clicked.count(), 1);
    // The page rect must stay clear of the middle header, so a touch on the page can never be
    // taken for a header touch.
    EXPECT_FALSE(tabs.pageRect().intersects(tabs.tabRect(1)));
}

namespace {

// Records the presses that reach it.
class PressRecorder : public QWidget
{
public:
    // Counts the presses that reach the parent after a child has let them through.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

} // namespace

// With nothing connected to clicked, the child's press must go on to the parent. Once a QSignalSpy
// connects to clicked, the child keeps the press: the parent's count stays at one and the spy sees
// exactly one click.
TEST(Instrument, APanelOrLabelNobodyListensToPassesTheTouchOn)
{
    const Factory makers[] = {factory<BevelPanel>(), factory<Label3D>(), factory<PushButton>()};
    for (const Factory &make : makers) {
        // Declared inside the loop, so the child it owns is deleted with it at the end of each
        // pass.
        PressRecorder parent;
        parent.resize(200, 100);
        QWidget *w = make();
        w->setParent(&parent);
        w->setGeometry(10, 10, 80, 40);
        SCOPED_TRACE(w->metaObject()->className());

        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        EXPECT_EQ(parent.presses, 1);

        QSignalSpy clicked(w, SIGNAL(clicked()));
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        EXPECT_EQ(parent.presses, 1);
        EXPECT_EQ(clicked.count(), 1);
    }
}

TEST(Instrument, GridKeepsTheCurrentRowInView)
{
    DataGrid grid;
    grid.setRowHeight(29);
    grid.resize(425, 385);
    // 381 pixels inside the border: the title and twelve rows.
    ASSERT_EQ(grid.visibleRows(), 12);
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names.append(QStringLiteral("РЕЦЕПТ %1").arg(i));
    grid.setRows(names);

    const struct
    {
        int current;
        int first;
    } steps[] = {{0, 0}, {11, 0}, {12, 1}, {19, 8}, {10, 8}, {3, 3}, {-1, 3}};
    for (const auto &s : steps) {
        grid.setCurrentRow(s.current);
        EXPECT_EQ(grid.firstShownRow(), s.first) << "current row " << s.current;
    }
    // A shorter list pulls the view back so that it never shows past its end.
    grid.setRows(names.mid(0, 5));
    EXPECT_EQ(grid.firstShownRow(), 0);
}

TEST(Instrument, GridReportsTheRowTouchedAndLeavesTheCurrentRowAlone)
{
    DataGrid grid;
    grid.setRowHeight(29);
    grid.resize(425, 385);
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names.append(QStringLiteral("РЕЦЕПТ %1").arg(i));
    grid.setRows(names);
    grid.setCurrentRow(15); // scrolled: rows 4 to 15 shown
    ASSERT_EQ(grid.firstShownRow(), 4);
    QSignalSpy touched(&grid, &DataGrid::rowClicked);

    // Two pixels of border, then the title, then a row every 29 pixels.
    const struct
    {
        QPoint at;
        int row; // -1: no row there
    } touches[] = {
        {{100, 2 + 29 + 1}, 4},       {{100, 2 + 29 + 28}, 4}, {{100, 2 + 3 * 29 + 10}, 6},
        {{415, 2 + 12 * 29 + 5}, 15}, {{100, 10}, -1},         {{1, 100}, -1},
    };
    for (const auto &t : touches) {
        touched.clear();
        QTest::mouseClick(&grid, Qt::LeftButton, {}, t.at);
        if (t.row < 0) {
            EXPECT_EQ(touched.count(), 0) << t.at.x() << "," << t.at.y();
        } else {
            ASSERT_EQ(touched.count(), 1) << t.at.x() << "," << t.at.y();
            EXPECT_EQ(touched.first().first().toInt(), t.row);
        }
        // However it is touched, the grid itself never moves the current row away from 15.
        EXPECT_EQ(grid.currentRow(), 15) << "the owner moves the current row";
    }

    // Below the last of a short list, and a finger that slides onto another row.
    grid.setRows(names.mid(0, 3));
    grid.setCurrentRow(0);
    touched.clear();
    // y = 157 falls in the fifth shown row, past the three rows the list now has, so nothing is
    // reported. The press at y = 41 is on row 0 and the release at y = 70 is on row 1, which
    // reports nothing either.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, {100, 2 + 5 * 29 + 10});
    QTest::mousePress(&grid, Qt::LeftButton, {}, {100, 2 + 29 + 10});
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, {100, 2 + 2 * 29 + 10});
    EXPECT_EQ(touched.count(), 0);
}
