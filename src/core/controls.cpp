/*
 * Turns each control's state into the ordered property list that both the script runner and the
 * panel read, and carries the few behaviours a touch or the logic triggers. Control::properties
 * puts Visible and Enabled first, then calls the kind's ownProperties hook to append its own
 * entries; Window replaces the whole list instead. The two helpers mark an entry as print-only or
 * panel-only by leaving the other name null. Colour names live in one table indexed by the enum,
 * so colorName and colorFromName invert each other. Switch and PageControl run their handlers only
 * on a real change, and Grid bumps its revision only when its shown rows change.
 */
#include "controls.h"

#include <array>

namespace vantor {

namespace {

// The order must match the Color enum one for one: colorName indexes this table by the
// enumerator's value, and colorFromName casts a found index back to a Color.
constexpr std::array colorNames = {
    "clBlack",         "clMaroon",        "clGreen",     "clOlive", "clNavy",       "clPurple",
    "clTeal",          "clGray",          "clSilver",    "clRed",   "clLime",       "clYellow",
    "clBlue",          "clFuchsia",       "clAqua",      "clWhite", "clMoneyGreen", "clSkyBlue",
    "clMenuHighlight", "clActiveCaption", "clDarkGreen",
};
// Fails the build when the table's length differs from the count of enumerators up to clDarkGreen,
// the last one declared.
static_assert(colorNames.size() == static_cast<std::size_t>(Color::clDarkGreen) + 1);

// Printed by vantor-sim; the panel shows it by other means than a widget property.
Property printedOnly(const char *printed, PropertyValue value)
{
    // A null widget name tells the panel it has no widget property to set for this entry.
    return {printed, nullptr, std::move(value)};
}

// What the widget needs to look right but vantor-sim has never printed.
Property panelOnly(const char *widget, PropertyValue value)
{
    // A null printed name keeps the entry out of print and expect.
    return {nullptr, widget, std::move(value)};
}

} // namespace

const char *colorName(Color c)
{
    // No range check: `c` must be one of the declared enumerators.
    return colorNames[static_cast<std::size_t>(c)];
}

bool colorFromName(const std::string &name, Color &out)
{
    // Exact, case-sensitive linear match over the table; "clRed" is found at index 9 and gives
    // Color::clRed. On no match `out` is left untouched.
    for (std::size_t i = 0; i < colorNames.size(); ++i) {
        if (name == colorNames[i]) {
            out = static_cast<Color>(i);
            return true;
        }
    }
    return false;
}

bool Control::operable() const
{
    // Walks from this control up through every parent; one hidden or disabled level blocks the
    // whole chain. Hidden is judged by shown(), so a tab sheet that is not the current page blocks
    // its contents.
    for (const Control *c = this; c; c = c->parent()) {
        if (!c->shown() || !c->enabled)
            return false;
    }
    return true;
}

void Control::properties(PropertyList &out) const
{
    // The projection shows these two on every widget, visibility through `shown()`.
    out.push_back(printedOnly("Visible", visible));
    // These two always come first, before any kind's own entries, which sets the print order.
    out.push_back(printedOnly("Enabled", enabled));
    // The kind's hook appends after the common pair; the base hook adds nothing.
    ownProperties(out);
}

void Panel::ownProperties(PropertyList &out) const
{
    out.push_back({"Color", "color", color});
    out.push_back({"Caption", "caption", caption});
}

void Label::ownProperties(PropertyList &out) const
{
    // A stock push button calls its caption "text".
    out.push_back({"Caption", "caption", caption, "text"});
}

void ColorButtonControl::ownProperties(PropertyList &out) const
{
    out.push_back({"Color", "color", color});
    // The caption's lines are printed under the name Caption but reach the panel as the widget's
    // "lines" property.
    out.push_back({"Caption", "lines", lines});
}

void Switch::setActive(bool on)
{
    // Same value: no handler, so onChange runs once per real change. A touch always flips the
    // value, so it always runs.
    if (on == m_active)
        return;
    m_active = on;
    if (onChange)
        onChange();
}

void Switch::ownProperties(PropertyList &out) const
{
    out.push_back({"Active", "active", m_active});
    // Only switches built with a caption list one; rockers print no Caption entry.
    if (m_hasCaption)
        out.push_back({"Caption", "caption", caption});
}

void LedControl::ownProperties(PropertyList &out) const
{
    out.push_back({"Active", "active", active});
    out.push_back({"ActiveColor", "activeColor", activeColor});
}

void PipeControl::ownProperties(PropertyList &out) const
{
    out.push_back({"TubeColor", "tubeColor", tubeColor});
    out.push_back({"FlowOn", "flowOn", flowOn});
}

void MotorControl::ownProperties(PropertyList &out) const
{
    out.push_back({"FanOn", "fanOn", fanOn});
    out.push_back({"BackGroundColor", "backgroundColor", backGroundColor});
    // The three blade colours go to the panel only; print and expect never see them.
    out.push_back(panelOnly("bladeColor1", bladeColors[0]));
    out.push_back(panelOnly("bladeColor2", bladeColors[1]));
    out.push_back(panelOnly("bladeColor3", bladeColors[2]));
}

void SevenSegmentControl::ownProperties(PropertyList &out) const
{
    out.push_back({"Value", "value", value});
    out.push_back({"PowerOff", "powerOff", powerOff});
    // Digit count and sign are fixed at construction and only shape the panel's display.
    out.push_back(panelOnly("digits", digits));
    out.push_back(panelOnly("showSign", showSign));
}

void LedBarControl::ownProperties(PropertyList &out) const
{
    out.push_back({"Position", "position", position});
}

void PageControl::touchTab(int index)
{
    // The page control runs its change handler only when the page really changes.
    if (index == page)
        return;
    // The page is stored before the handler runs, so the handler sees the new page.
    page = index;
    if (onChange)
        onChange();
}

void PageControl::ownProperties(PropertyList &out) const
{
    out.push_back({"Page", "currentIndex", page});
    std::vector<std::string> captions;
    // Only tab sheets among the children give captions, in the order they were attached to this
    // control; other children do not shift the list.
    for (const Control *child : children()) {
        if (auto *sheet = dynamic_cast<const TabSheet *>(child))
            captions.push_back(sheet->caption);
    }
    out.push_back(panelOnly("captions", std::move(captions)));
}

void TabSheet::ownProperties(PropertyList &out) const
{
    // The caption is drawn on the page control's tab header, not on the page.
    out.push_back(printedOnly("Caption", caption));
}

void Window::properties(PropertyList &out) const
{
    // Replaces Control::properties entirely: a window lists no Enabled and calls no ownProperties
    // hook.
    out.push_back(printedOnly("Visible", visible));
    out.push_back(printedOnly("Left", left));
    out.push_back(printedOnly("Top", top));
    // Left and top print separately; the panel receives them together as one position.
    out.push_back(panelOnly("pos", ScreenPoint{left, top}));
}

void Grid::showRows(const std::vector<std::string> *rows, std::uint64_t revision)
{
    // Same vector and same owner revision means nothing changed, so the grid's own revision stays
    // put. Going from rev 3 to rev 4 of the same vector, or switching vectors, bumps it.
    if (rows == m_rows && revision == m_ownerRevision)
        return;
    m_rows = rows;
    m_ownerRevision = revision;
    ++m_revision;
}

const std::vector<std::string> &Grid::shownRows() const
{
    // A static empty vector lets a reference be returned while no rows are shown.
    static const std::vector<std::string> none;
    return m_rows ? *m_rows : none;
}

void Grid::ownProperties(PropertyList &out) const
{
    // Printed as the caption of the highlighted row; the panel reads the rows themselves
    // through a model of the grid.
    const std::vector<std::string> &rows = shownRows();
    // With current at -1 (nothing highlighted) or past the last row, e.g. 2 with two rows, the
    // printed caption is empty.
    const bool onRow = current >= 0 && current < static_cast<int>(rows.size());
    out.push_back(
        printedOnly("Caption", onRow ? rows[static_cast<std::size_t>(current)] : std::string()));
    out.push_back(panelOnly("currentRow", current));
}

} // namespace vantor
