#include <QStringList>

#include <functional>
#include <set>
#include <string>

#include "station_window.h"

using namespace vantor;
using vantor::gui::toVariant;

namespace {

// vantor-sim prints and the panel shows from one description per control kind. These
// tests hold every control of a running station against the widget bound to it.
class ShownPropertiesTest : public StationWindow
{
protected:
    // Where the panel shows a printed property that the control's own widget has no
    // property for; invalid when it shows it nowhere.
    QVariant shownElsewhere(const Control &c, const QWidget &w, const std::string &printed) const
    {
        // Disabled itself, not by a disabled container above it.
        if (printed == "Enabled")
            return !w.testAttribute(Qt::WA_ForceDisabled);
        if (printed == "Left")
            return w.pos().x();
        if (printed == "Top")
            return w.pos().y();
        if (printed == "Caption") {
            if (auto *sheet = dynamic_cast<const TabSheet *>(&c)) {
                const QWidget *tabs = window->projection().widgetOf(*c.parent());
                return tabs->property("captions").toStringList().value(sheet->index());
            }
            if (dynamic_cast<const Grid *>(&c))
                return w.property("rows").toStringList().value(w.property("currentRow").toInt());
        }
        return {};
    }

    // Holds every control whose widget is in view against it; widgets out of view are
    // brought up to date when they come into view. Returns how many properties it compared,
    // and adds the controls it compared to `seen`.
    int expectEveryWidgetInViewShowsItsControl(std::set<std::string> &seen) const
    {
        int compared = 0;
        for (const std::string &name : station->controlNames()) {
            const Control &c = *station->control(name);
            const QWidget *w = window->projection().widgetOf(c);
            if (!w) {
                ADD_FAILURE() << name << " has no widget";
                continue;
            }
            PropertyList shown;
            c.properties(shown);
            const bool inView = w->isVisibleTo(w->window());
            if (inView)
                seen.insert(name);
            for (const Property &p : shown) {
                const std::string printed = p.printed ? p.printed : "";
                SCOPED_TRACE(name + " " + (p.widget ? p.widget : printed));
                if (printed == "Visible") {
                    // A tab sheet's page shows only while it is the current page.
                    EXPECT_EQ(!w->isHidden(), c.shown());
                    continue;
                }
                if (!inView)
                    continue;
                QVariant onPanel = shownElsewhere(c, *w, printed);
                if (p.widget) {
                    onPanel = w->property(p.widget);
                    if (!onPanel.isValid() && p.alias)
                        onPanel = w->property(p.alias);
                }
                EXPECT_TRUE(onPanel.isValid()) << "printed, but the panel does not show it";
                EXPECT_EQ(onPanel, toVariant(p.value));
                ++compared;
            }
        }
        return compared;
    }
};

} // namespace

TEST_F(ShownPropertiesTest, EveryWidgetShowsWhatItsControlPrints)
{
    const struct
    {
        const char *what;
        std::function<void()> act;
    } steps[] = {
        {"fresh start", [] {}},
        {"oven page", [this] { click("iSL4"); }},
        {"calibration page", [this] { click("iSL3"); }},
        {"control page", [this] { click("iSL5"); }},
        {"back to the mimic", [this] { click("iSL1"); }},
        {"password asked on the recipe page",
         [this] {
             click("iSL2");
             click("dxfCB12");
             advance(300);
         }},
        {"new recipe, the editor sliding in",
         [this] {
             for (const char *key : {"Button5", "Button9", "Button3", "Button51"})
                 click(key, "Form2");
             click("dxfCB9");
             advance(40);
         }},
    };
    std::set<std::string> seen;
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_GT(expectEveryWidgetInViewShowsItsControl(seen), 50);
    }
    // Every control was in view at some step but those of the two frames not opened here.
    for (const std::string &name : station->controlNames()) {
        const bool unopened = name.starts_with(station->resumeOffer().form.name())
            || name.starts_with(station->editor().warning.name());
        EXPECT_EQ(seen.contains(name), !unopened) << name;
    }
}
