#include "controls.h"

#include <array>

namespace vantor {

namespace {

constexpr std::array colorNames = {
    "clBlack",         "clMaroon",        "clGreen",     "clOlive", "clNavy",       "clPurple",
    "clTeal",          "clGray",          "clSilver",    "clRed",   "clLime",       "clYellow",
    "clBlue",          "clFuchsia",       "clAqua",      "clWhite", "clMoneyGreen", "clSkyBlue",
    "clMenuHighlight", "clActiveCaption", "clDarkGreen",
};
static_assert(colorNames.size() == static_cast<std::size_t>(Color::clDarkGreen) + 1);

Property flag(const char *name, bool on)
{
    return {name, on ? "1" : "0"};
}

Property colorProp(const char *name, Color c)
{
    return {name, colorName(c)};
}

Property text(const char *name, std::string value)
{
    return {name, std::move(value), true};
}

Property number(const char *name, int value)
{
    return {name, std::to_string(value)};
}

} // namespace

const char *colorName(Color c)
{
    return colorNames[static_cast<std::size_t>(c)];
}

bool colorFromName(const std::string &name, Color &out)
{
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
    for (const Control *c = this; c; c = c->parent()) {
        if (!c->shown() || !c->enabled)
            return false;
    }
    return true;
}

void Control::properties(PropertyList &out) const
{
    out.push_back(flag("Visible", visible));
    out.push_back(flag("Enabled", enabled));
    ownProperties(out);
}

void Panel::ownProperties(PropertyList &out) const
{
    out.push_back(colorProp("Color", color));
    out.push_back(text("Caption", caption));
}

void Label::ownProperties(PropertyList &out) const
{
    out.push_back(text("Caption", caption));
}

void ColorButtonControl::ownProperties(PropertyList &out) const
{
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i)
        joined += (i ? "|" : "") + lines[i];
    out.push_back(colorProp("Color", color));
    out.push_back(text("Caption", joined));
}

void Switch::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    if (onChange)
        onChange();
}

void Switch::ownProperties(PropertyList &out) const
{
    out.push_back(flag("Active", m_active));
    if (m_hasCaption)
        out.push_back(text("Caption", caption));
}

void LedControl::ownProperties(PropertyList &out) const
{
    out.push_back(flag("Active", active));
    out.push_back(colorProp("ActiveColor", activeColor));
}

void PipeControl::ownProperties(PropertyList &out) const
{
    out.push_back(colorProp("TubeColor", tubeColor));
    out.push_back(flag("FlowOn", flowOn));
}

void MotorControl::ownProperties(PropertyList &out) const
{
    out.push_back(flag("FanOn", fanOn));
    out.push_back(colorProp("BackGroundColor", backGroundColor));
}

void SevenSegmentControl::ownProperties(PropertyList &out) const
{
    out.push_back(number("Value", value));
    out.push_back(flag("PowerOff", powerOff));
}

void LedBarControl::ownProperties(PropertyList &out) const
{
    out.push_back(number("Position", position));
}

void PageControl::touchTab(int index)
{
    // The page control runs its change handler only when the page really changes.
    if (index == page)
        return;
    page = index;
    if (onChange)
        onChange();
}

void PageControl::ownProperties(PropertyList &out) const
{
    out.push_back(number("Page", page));
}

void Window::properties(PropertyList &out) const
{
    out.push_back(flag("Visible", visible));
    out.push_back(number("Left", left));
    out.push_back(number("Top", top));
}

void Grid::ownProperties(PropertyList &out) const
{
    const bool onRow = current >= 0 && current < static_cast<int>(rows.size());
    out.push_back(text("Caption", onRow ? rows[static_cast<std::size_t>(current)] : std::string()));
}

} // namespace vantor
