#pragma once

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vantor {

// The station's colour names; the panel maps them to RGB, the script runner prints them.
enum class Color {
    clBlack,
    clMaroon,
    clGreen,
    clOlive,
    clNavy,
    clPurple,
    clTeal,
    clGray,
    clSilver,
    clRed,
    clLime,
    clYellow,
    clBlue,
    clFuchsia,
    clAqua,
    clWhite,
    clMoneyGreen,
    clSkyBlue,
    clMenuHighlight,
    clActiveCaption,
    clDarkGreen,
};
const char *colorName(Color c);
bool colorFromName(const std::string &name, Color &out);

// A place on the panel in pixels, such as a window's left and top.
struct ScreenPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint &) const = default;
};

// A value a control shows, typed: vantor-sim prints it, the panel converts it for a widget.
using PropertyValue
    = std::variant<bool, int, Color, std::string, std::vector<std::string>, ScreenPoint>;

// One property a control shows: its name in vantor-sim's print and expect, the widget
// property that shows it on the panel (or `alias`, as "text" on a stock push button), and
// its value. Without a printed name it is for the panel only; without a widget property
// the panel shows it some other way (a tab sheet's caption on its page control's header).
struct Property
{
    const char *printed;
    const char *widget;
    PropertyValue value;
    const char *alias = nullptr;
};
using PropertyList = std::vector<Property>;

// State of one control of a window, read and written by the logic exactly where the
// behaviour reads or writes that control. Containers form a parent chain: a control can
// be operated only while it and every container above it are visible, enabled and shown.
class Control
{
public:
    explicit Control(std::string name, Control *parent = nullptr)
        : m_name(std::move(name))
        , m_parent(parent)
    {
        if (parent)
            parent->m_children.push_back(this);
    }
    virtual ~Control() = default;
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    const std::string &name() const { return m_name; }
    Control *parent() const { return m_parent; }

    bool visible = true;
    bool enabled = true;

    // A tab sheet is shown only while it is the page control's page.
    virtual bool shown() const { return visible; }
    virtual bool operable() const;

    // A click; switches and tab sheets do their own thing on a touch.
    std::function<void()> onClick;
    virtual void touch()
    {
        if (onClick)
            onClick();
    }
    // Everything the control shows, in the order vantor-sim prints it; the one description
    // of a kind that both the script runner and the panel read.
    virtual void properties(PropertyList &out) const;
    const std::vector<Control *> &children() const { return m_children; }

protected:
    virtual void ownProperties(PropertyList &) const { }

private:
    std::string m_name;
    Control *m_parent;
    std::vector<Control *> m_children;
};

// Panel, group box, tab sheet, window content: a container with an optional caption.
class Panel : public Control
{
public:
    Panel(std::string name, Control *parent, Color c, std::string caption = {})
        : Control(std::move(name), parent)
        , color(c)
        , caption(std::move(caption))
    {
    }
    Color color;
    std::string caption;

protected:
    void ownProperties(PropertyList &out) const override;
};

// Label, plain button, tab sheet caption, entry field: a caption and an optional click.
class Label : public Control
{
public:
    Label(std::string name, Control *parent, std::string caption = {})
        : Control(std::move(name), parent)
        , caption(std::move(caption))
    {
    }
    std::string caption;

protected:
    void ownProperties(PropertyList &out) const override;
};

// Colour button with a caption of several lines.
class ColorButtonControl : public Control
{
public:
    ColorButtonControl(std::string name, Control *parent, Color c, std::vector<std::string> lines)
        : Control(std::move(name), parent)
        , color(c)
        , lines(std::move(lines))
    {
    }
    Color color;
    std::vector<std::string> lines;
    void setCaption(std::string line) { lines = {std::move(line)}; }

protected:
    void ownProperties(PropertyList &out) const override;
};

// Switch LED, rocker, the editor's switches: setting `Active` to a new value runs the
// change handler, whether a touch or the logic sets it.
class Switch : public Control
{
public:
    Switch(std::string name, Control *parent, bool active = false, std::string caption = {},
           bool hasCaption = false)
        : Control(std::move(name), parent)
        , caption(std::move(caption))
        , m_active(active)
        , m_hasCaption(hasCaption)
    {
    }
    bool active() const { return m_active; }
    void setActive(bool on);
    // Mode switches carry a caption; rockers do not.
    bool hasCaption() const { return m_hasCaption; }
    std::string caption;
    std::function<void()> onChange;
    void touch() override { setActive(!m_active); }

protected:
    void ownProperties(PropertyList &out) const override;

private:
    bool m_active;
    bool m_hasCaption;
};

// Three-way rocker: only its up and down clicks act.
class Rocker3WayControl : public Control
{
public:
    using Control::Control;
    std::function<void()> onUpClick;
    std::function<void()> onDownClick;
};

class LedControl : public Control
{
public:
    LedControl(std::string name, Control *parent, Color activeColor = Color::clLime,
               bool active = false)
        : Control(std::move(name), parent)
        , active(active)
        , activeColor(activeColor)
    {
    }
    bool active;
    Color activeColor;

protected:
    void ownProperties(PropertyList &out) const override;
};

class PipeControl : public Control
{
public:
    PipeControl(std::string name, Control *parent, Color tube)
        : Control(std::move(name), parent)
        , tubeColor(tube)
    {
    }
    Color tubeColor;
    bool flowOn = false;

protected:
    void ownProperties(PropertyList &out) const override;
};

class MotorControl : public Control
{
public:
    using Control::Control;
    bool fanOn = false;
    Color backGroundColor = Color::clSilver;
    Color bladeColors[3] = {Color::clBlack, Color::clWhite, Color::clWhite};

protected:
    void ownProperties(PropertyList &out) const override;
};

class SevenSegmentControl : public Control
{
public:
    SevenSegmentControl(std::string name, Control *parent, int digits, bool showSign = false,
                        bool powerOff = false)
        : Control(std::move(name), parent)
        , powerOff(powerOff)
        , digits(digits)
        , showSign(showSign)
    {
    }
    int value = 0;
    bool powerOff;
    const int digits;
    const bool showSign;

protected:
    void ownProperties(PropertyList &out) const override;
};

class LedBarControl : public Control
{
public:
    using Control::Control;
    int position = 0;

protected:
    void ownProperties(PropertyList &out) const override;
};

// Page control: setting the page from code runs no handler; a touch on a tab header does.
class PageControl : public Control
{
public:
    using Control::Control;
    int page = 0;
    std::function<void()> onChange;
    void touchTab(int index);

protected:
    void ownProperties(PropertyList &out) const override;
};

class TabSheet : public Label
{
public:
    TabSheet(std::string name, PageControl *pages, int index, std::string caption)
        : Label(std::move(name), pages, std::move(caption))
        , m_pages(pages)
        , m_index(index)
    {
    }
    bool shown() const override { return visible && m_pages->page == m_index; }
    // A touch on a tab sheet is a touch on its header, which is always visible.
    void touch() override { m_pages->touchTab(m_index); }
    bool operable() const override { return m_pages->operable(); }
    int index() const { return m_index; }

protected:
    void ownProperties(PropertyList &out) const override;

private:
    PageControl *m_pages;
    int m_index;
};

// A frame that slides over the main window: keyboard, editor, warning, resume window.
class Window : public Control
{
public:
    Window(std::string name, int left, int top)
        : Control(std::move(name))
        , left(left)
        , top(top)
    {
        visible = false;
    }
    int left;
    int top;
    void properties(PropertyList &out) const override;
};

// The data grid of the recipe page: the rows it lists and the highlighted one.
// A one-column list of rows that someone else owns (the recipe table's names). The grid
// keeps only where they are and a revision that grows when they change, so that showing
// a step of the cursor costs the same for ten rows as for a hundred thousand.
class Grid : public Control
{
public:
    using Control::Control;
    // Shows `rows` (none when null) as of `revision` of their owner.
    void showRows(const std::vector<std::string> *rows, std::uint64_t revision);
    const std::vector<std::string> &shownRows() const;
    // Grows whenever the rows shown change.
    std::uint64_t rowsRevision() const { return m_revision; }
    int current = -1;
    // A touch on a row, by its place among the rows shown (0: the first).
    std::function<void(int row)> onRowClick;

protected:
    void ownProperties(PropertyList &out) const override;

private:
    const std::vector<std::string> *m_rows = nullptr;
    std::uint64_t m_ownerRevision = 0;
    std::uint64_t m_revision = 0;
};

} // namespace vantor
