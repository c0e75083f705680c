/*
 * Tests gui::Projection, which binds model controls to widgets of the same object name and copies
 * the model's state into widget properties on each sync(). The Fixture builds a small control tree
 * with one control of each kind and a widget tree that mirrors its names and nesting. Its two
 * callbacks stand in for the station. One takes a touch by name, touches the control and syncs.
 * The other takes row and up/down events and calls the grid's or the three-way rocker's handlers.
 * The tests check binding counts, step-by-step property projection, visibility and paging, clicks
 * reaching the model, window frames moved by left and top, dotted names inside a window, wiring
 * errors thrown as std::logic_error, and the colour table.
 */
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls.h"
#include "forms/colors.h"
#include "forms/projection.h"
#include "instruments/bevel_panel.h"
#include "instruments/color_button.h"
#include "instruments/data_grid.h"
#include "instruments/led.h"
#include "instruments/pipe.h"
#include "instruments/push_button.h"
#include "instruments/rocker_3way.h"
#include "instruments/rocker_switch.h"
#include "instruments/seven_segment.h"
#include "instruments/switch_led.h"
#include "instruments/tab_frame.h"
#include "instruments/theme.h"
#include "main_form.h"

using namespace vantor;
namespace ui = vantor::instruments;
using vantor::gui::Projection;

namespace {

// Gives the theme's RGB for a colour name, so expectations name colours instead of spelling them
// out.
QColor rgb(const char *name)
{
    return ui::Theme::standard().color(name);
}

// Creates a widget of type W owned by parent, so Qt deletes it with the parent, and gives it the
// object name the projection matches controls by.
template <class W> W *named(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A small model tree with one control of each kind, and widgets of the same names.
struct Fixture
{
    // Root of the model tree; top, below, is its widget and is named Root to match.
    Control root{"Root"};
    Panel panel{"Panel", &root, Color::clTeal, "ВЕСЫ"};
    LedControl led{"Led", &panel, Color::clRed};
    PipeControl pipe{"Pipe", &panel, Color::clGreen};
    SevenSegmentControl display{"Display", &panel, 3};
    Switch mode{"Mode", &panel, false, "КАЛИБРОВКА", true};
    Switch rocker{"Rocker", &panel};
    ColorButtonControl button{"Button", &panel, Color::clNavy, {"ВЫКЛЮЧИТЬ"}};
    Label plain{"Plain", &panel, "Открыть"};
    Rocker3WayControl upDown{"UpDown", &panel};
    Grid grid{"Grid", &panel};
    PageControl pages{"Pages", &root};
    TabSheet sheet1{"Sheet1", &pages, 0, "  ПЕРВАЯ  "};
    TabSheet sheet2{"Sheet2", &pages, 1, "  ВТОРАЯ  "};
    // Has no widget of its name, so bindTree skips it and widgetOf returns null for it.
    Label unshown{"NoWidget", &root, "nothing shows this"};

    // Declared before projection, so during destruction the widgets outlive the projection that
    // points at them.
    QWidget top;
    // Every name the two callbacks receive, in the order received; the touch test compares the
    // whole list.
    std::vector<std::string> touches;
    // Touch by name: finds the control, lets the model decide its new state through touch(), then
    // syncs so the widget shows it. An unknown name is recorded but changes nothing.
    Projection projection{[this](const std::string &name) {
                              touches.push_back(name);
                              if (Control *c = find(name))
                                  c->touch();
                              projection.sync();
                          },
                          [this](const Control &c, Projection::Event event) {
                              touches.push_back(c.name());
                              const auto &handler = event.kind == Projection::Event::Kind::up
                                  ? upDown.onUpClick
                                  : upDown.onDownClick;
                              if (event.kind == Projection::Event::Kind::row && grid.onRowClick)
                                  grid.onRowClick(event.row);
                              else if (event.kind != Projection::Event::Kind::row && handler)
                                  handler();
                          }};

    // Every control except NoWidget gets a widget of the same name under the matching parent, and
    // the sheets sit inside the tab frame.
    Fixture()
    {
        top.setObjectName(QStringLiteral("Root"));
        auto *p = named<ui::BevelPanel>(&top, "Panel");
        named<ui::Led>(p, "Led");
        named<ui::Pipe>(p, "Pipe");
        named<ui::SevenSegment>(p, "Display");
        named<ui::SwitchLed>(p, "Mode");
        named<ui::RockerSwitch>(p, "Rocker");
        named<ui::ColorButton>(p, "Button");
        named<QPushButton>(p, "Plain");
        named<ui::Rocker3Way>(p, "UpDown");
        named<ui::DataGrid>(p, "Grid");
        auto *tabs = named<ui::TabFrame>(&top, "Pages");
        named<QWidget>(tabs, "Sheet1");
        named<QWidget>(tabs, "Sheet2");
        // Gives each widget at least 60 by 40, so clicks at its centre or at a quarter of its
        // height land inside it.
        for (QWidget *w : top.findChildren<QWidget *>())
            w->resize(w->sizeHint().expandedTo({60, 40}));
    }

    // Rebuilds a name-to-control index from the whole tree on each call; count() is checked first,
    // so a missing name gives null without adding an entry to the map.
    Control *find(const std::string &name)
    {
        std::map<std::string, Control *> all;
        indexControls(root, {}, all);
        return all.count(name) ? all[name] : nullptr;
    }

    // Reads a property of the widget with that object name; the widget must exist, because the
    // result of findChild is used directly.
    QVariant shown(const char *widget, const char *property) const
    {
        return top.findChild<QWidget *>(QString::fromLatin1(widget))->property(property);
    }
};

} // namespace

TEST(Projection, BindsEveryControlThatHasAWidgetOfItsName)
{
    Fixture f;
    // 14 is Root, Panel and the nine controls inside it, plus Pages and its two sheets; NoWidget
    // is not counted.
    EXPECT_EQ(f.projection.bindTree(f.root, &f.top), 14);
    EXPECT_EQ(f.projection.widgetOf(f.unshown), nullptr);
    // The root binds to top itself, because top's object name is Root.
    EXPECT_EQ(f.projection.widgetOf(f.root), &f.top);
}

TEST(Projection, WidgetsFollowTheModelAfterEverySync)
{
    Fixture f;
    f.projection.bindTree(f.root, &f.top);
    // One row of the table: a change to the model, then the widget property expected after sync().
    // The steps run in order on one fixture, so each sees the changes made before it.
    struct Step
    {
        const char *what;
        std::function<void(Fixture &)> change;
        const char *widget;
        const char *property;
        QVariant expected;
    };
    const Step steps[] = {
        {"design state", [](Fixture &) {}, "Led", "activeColor", rgb("clRed")},
        {"design state", [](Fixture &) {}, "Mode", "caption", QStringLiteral("КАЛИБРОВКА")},
        {"design state", [](Fixture &) {}, "Pages", "captions",
         QStringList{QStringLiteral("  ПЕРВАЯ  "), QStringLiteral("  ВТОРАЯ  ")}},
        {"lamp on", [](Fixture &f) { f.led.active = true; }, "Led", "active", true},
        {"tube red", [](Fixture &f) { f.pipe.tubeColor = Color::clRed; }, "Pipe", "tubeColor",
         rgb("clRed")},
        {"flow on", [](Fixture &f) { f.pipe.flowOn = true; }, "Pipe", "flowOn", true},
        {"value", [](Fixture &f) { f.display.value = 123; }, "Display", "value", 123},
        {"digits", [](Fixture &) {}, "Display", "digits", 3},
        {"powered off", [](Fixture &f) { f.display.powerOff = true; }, "Display", "powerOff", true},
        {"switch on", [](Fixture &f) { f.mode.setActive(true); }, "Mode", "active", true},
        {"button colour", [](Fixture &f) { f.button.color = Color::clRed; }, "Button", "color",
         rgb("clRed")},
        {"button lines",
         [](Fixture &f) {
             f.button.lines = {"ДОСТУП", "ОТКРЫТ"};
         },
         "Button", "lines", QStringList{QStringLiteral("ДОСТУП"), QStringLiteral("ОТКРЫТ")}},
        {"panel caption", [](Fixture &f) { f.panel.caption = "СМЕСИТЕЛЬ"; }, "Panel", "caption",
         QStringLiteral("СМЕСИТЕЛЬ")},
        {"stock button caption", [](Fixture &f) { f.plain.caption = "Закрыть"; }, "Plain", "text",
         QStringLiteral("Закрыть")},
        {"page", [](Fixture &f) { f.pages.page = 1; }, "Pages", "currentIndex", 1},
        {"disabled", [](Fixture &f) { f.button.enabled = false; }, "Button", "enabled", false},
        {"grid row", [](Fixture &f) { f.grid.current = 1; }, "Grid", "currentRow", 1},
    };
    for (const Step &s : steps) {
        // Failures are tagged with the step's label, since several steps share one.
        SCOPED_TRACE(s.what);
        s.change(f);
        f.projection.sync();
        EXPECT_EQ(f.shown(s.widget, s.property), s.expected);
    }
}

TEST(Projection, ShownFollowsVisibilityAndTheCurrentPage)
{
    Fixture f;
    f.projection.bindTree(f.root, &f.top);
    f.projection.sync();
    auto hidden = [&f](const char *name) {
        return f.top.findChild<QWidget *>(QString::fromLatin1(name))->isHidden();
    };
    // After the first sync only the sheet at page 0 is shown.
    EXPECT_FALSE(hidden("Sheet1"));
    EXPECT_TRUE(hidden("Sheet2"));

    f.pages.page = 1;
    // Making the lamp invisible hides its widget in the same sync that switches the page.
    f.led.visible = false;
    f.projection.sync();
    EXPECT_TRUE(hidden("Sheet1"));
    EXPECT_FALSE(hidden("Sheet2"));
    EXPECT_TRUE(hidden("Led"));
}

TEST(Projection, TouchesReachTheStationByControlName)
{
    Fixture f;
    f.projection.bindTree(f.root, &f.top);
    f.projection.sync();
    f.top.show();
    int offClicks = 0;
    f.button.onClick = [&offClicks] { ++offClicks; };

    auto *button = f.top.findChild<QWidget *>(QStringLiteral("Button"));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // The click reaches the button's onClick by way of the touch callback.
    EXPECT_EQ(offClicks, 1);

    // The rocker does not flip itself; the model does, and the sync shows it.
    auto *rocker = f.top.findChild<QWidget *>(QStringLiteral("Rocker"));
    QTest::mouseClick(rocker, Qt::LeftButton, {}, rocker->rect().center());
    EXPECT_TRUE(f.rocker.active());
    EXPECT_TRUE(rocker->property("active").toBool());

    auto *tabs = f.top.findChild<ui::TabFrame *>(QStringLiteral("Pages"));
    // A click on tab 1 is reported as a touch of Sheet2, the sheet at index 1, and the callback's
    // sync moves the tab frame.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(f.pages.page, 1);
    EXPECT_EQ(tabs->currentIndex(), 1);

    // The three-way rocker's halves run its two handlers.
    int steps = 0;
    f.upDown.onUpClick = [&steps] { ++steps; };
    f.upDown.onDownClick = [&steps] { --steps; };
    auto *upDown = f.top.findChild<QWidget *>(QStringLiteral("UpDown"));
    // Two clicks in the upper quarter and one in the lower: +1 +1 -1 = 1.
    QTest::mouseClick(upDown, Qt::LeftButton, {},
                      QPoint(upDown->width() / 2, upDown->height() / 4));
    QTest::mouseClick(upDown, Qt::LeftButton, {},
                      QPoint(upDown->width() / 2, upDown->height() / 4));
    QTest::mouseClick(upDown, Qt::LeftButton, {},
                      QPoint(upDown->width() / 2, upDown->height() * 3 / 4));
    EXPECT_EQ(steps, 1);

    // Every click was recorded in order; the three-way rocker's events arrive through the second
    // callback under the control's own name.
    EXPECT_EQ(
        f.touches,
        (std::vector<std::string>{"Button", "Rocker", "Sheet2", "UpDown", "UpDown", "UpDown"}));
}

TEST(Projection, WindowFramesSlideByTheirLeftAndTop)
{
    // A window control at left 0 and top 780, not yet visible.
    Window keyboard("Keyboard", 0, 780);
    QWidget top;
    auto *frame = named<QWidget>(&top, "Keyboard");
    Projection projection([](const std::string &) {}, [](const Control &, Projection::Event) {});
    projection.bind(keyboard, frame);

    // Even while hidden, the frame is moved to the model's left and top.
    projection.sync();
    EXPECT_TRUE(frame->isHidden());
    EXPECT_EQ(frame->pos(), QPoint(0, 780));

    keyboard.visible = true;
    keyboard.top = 420;
    // One sync applies both the new visibility and the new top of 420.
    projection.sync();
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(frame->pos(), QPoint(0, 420));
}

TEST(Projection, ControlsInAWindowAreTouchedByTheWindowsName)
{
    Window keys("Keys", 0, 0);
    keys.visible = true;
    Label key("Key", &keys, "Ж");
    QWidget top;
    auto *frame = named<QWidget>(&top, "Keys");
    auto *button = named<ui::PushButton>(frame, "Key");
    button->resize(50, 50);
    std::vector<std::string> touches;
    Projection projection([&touches](const std::string &name) { touches.push_back(name); },
                          [](const Control &, Projection::Event) {});
    // Two bindings: the window and its one key.
    EXPECT_EQ(projection.bindTree(keys, frame), 2);
    projection.sync();
    top.show();

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // A control inside a window is touched by the window's name and its own, joined by a dot.
    EXPECT_EQ(touches, std::vector<std::string>{"Keys.Key"});
    // The label's text appears on the PushButton's caption property, whereas on a stock
    // QPushButton it appears on text, as the step table shows.
    EXPECT_EQ(button->property("caption"), QStringLiteral("Ж"));
}

TEST(Projection, AWidgetThatCannotShowItsControlIsAWiringError)
{
    Control root("Root");
    LedControl led("Led", &root);
    PipeControl pipe("Pipe", &root, Color::clGreen);
    Switch captioned("Captioned", &root, false, "КОНТРОЛЬ", true);
    Switch bare("Bare", &root);
    ui::BevelPanel panel;
    ui::SwitchLed modeSwitch;
    ui::RockerSwitch rocker;
    Projection projection([](const std::string &) {}, [](const Control &, Projection::Event) {});
    // A bevel panel cannot show a lamp, nor a mode switch a pipe; bind throws at once rather than
    // ignoring the mismatch.
    EXPECT_THROW(projection.bind(led, &panel), std::logic_error);
    EXPECT_THROW(projection.bind(pipe, &modeSwitch), std::logic_error);
    // A rocker has no caption to show: fine for a switch without one, wrong for a mode switch.
    EXPECT_THROW(projection.bind(captioned, &rocker), std::logic_error);
    EXPECT_NO_THROW(projection.bind(bare, &rocker));
}

TEST(Projection, EveryStationColourHasItsRgbOnThePanel)
{
    // Walks each Color value from the first through clDarkGreen; each must map to a valid colour
    // equal to the theme's colour of the same name.
    for (int i = 0; i <= static_cast<int>(Color::clDarkGreen); ++i) {
        const auto c = static_cast<Color>(i);
        EXPECT_EQ(gui::toQColor(c), rgb(colorName(c))) << colorName(c);
        EXPECT_TRUE(gui::toQColor(c).isValid()) << colorName(c);
    }
}
