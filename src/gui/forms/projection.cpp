/*
 * Shows control-model values on widgets matched by name and turns widget signals back into touches
 * and clicks. Binding a control looks up, once, through Qt's meta-object system, the widget
 * property for each value the control describes. Each sync writes only the values that differ from
 * the last ones written. bindTree binds parents before their descendants, and findSubtrees, run
 * lazily after any bind or retarget, uses that order to find each binding's contiguous run of
 * descendants so that sync can skip them while their ancestor is out of view. Touch relays are
 * owned by their widgets and reach the control through the binding's index, so retarget also
 * redirects them.
 */
#include "projection.h"

#include <QWidget>

#include <stdexcept>
#include <variant>

#include "colors.h"
#include "controls.h"
#include "grid_model.h"

namespace vantor::gui {

namespace {

// QString::fromStdString reads the bytes as UTF-8, so the Cyrillic names and captions of the model
// survive.
QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// std::visit picks the overload that matches the alternative the PropertyValue holds. A Color
// becomes a QColor, a list of lines becomes a QStringList, and a ScreenPoint becomes a QPoint.
struct ToVariant
{
    QVariant operator()(bool on) const { return on; }
    QVariant operator()(int number) const { return number; }
    QVariant operator()(Color c) const { return toQColor(c); }
    QVariant operator()(const std::string &s) const { return text(s); }
    QVariant operator()(const std::vector<std::string> &lines) const
    {
        QStringList out;
        for (const std::string &line : lines)
            out.append(text(line));
        return out;
    }
    QVariant operator()(ScreenPoint p) const { return QPoint(p.x, p.y); }
};

// Whether the widget shows once its window does; walked inline, as every sync asks it of
// every binding.
bool inView(const QWidget *w)
{
    // The widget and each of its ancestors are checked, up to but not including the window. A
    // window that is not yet shown therefore still counts as in view, while a button on a hidden
    // tab page does not.
    for (; !w->isWindow(); w = w->parentWidget()) {
        if (w->isHidden())
            return false;
    }
    return true;
}

QMetaProperty findProperty(const QWidget *widget, const Property &wanted)
{
    const QMetaObject *meta = widget->metaObject();
    int index = meta->indexOfProperty(wanted.widget);
    // The alias is tried only when the first name is missing. With neither present the result is
    // an invalid QMetaProperty, which bind turns into an error.
    if (index < 0 && wanted.alias)
        index = meta->indexOfProperty(wanted.alias);
    return index < 0 ? QMetaProperty() : meta->property(index);
}

} // namespace

QVariant toVariant(const PropertyValue &value)
{
    return std::visit(ToVariant(), value);
}

// Turns a widget signal, found by its signature at run time, into a touch.
class TouchRelay : public QObject
{
    Q_OBJECT
public:
    TouchRelay(std::function<void(int)> touch, QObject *parent)
        : QObject(parent)
        , m_touch(std::move(touch))
    {
    }

    // Connects `signal` of `widget` ("clicked()", "tabClicked(int)") to a new relay; false
    // when the widget has no such signal.
    static bool connect(QWidget *widget, const char *signal, std::function<void(int)> touch)
    {
        const QMetaObject *meta = widget->metaObject();
        const int index = meta->indexOfSignal(signal);
        // A widget without the signal gets no relay. Every caller ignores this result, so such a
        // widget simply sends no touches.
        if (index < 0)
            return false;
        const QMetaMethod method = meta->method(index);
        // The relay's parent is the widget, so the relay is deleted with the widget and never
        // outlives the binding's target.
        auto *relay = new TouchRelay(std::move(touch), widget);
        // A parameterless signal goes to relay(), which reports -1. Any other signal goes to
        // relayIndex(int) and passes its index on, for example a tab number or a row.
        const char *slot = method.parameterCount() == 0 ? "relay()" : "relayIndex(int)";
        QObject::connect(widget, method, relay,
                         relay->metaObject()->method(relay->metaObject()->indexOfSlot(slot)));
        return true;
    }

public slots:
    void relay() { m_touch(-1); }
    void relayIndex(int index) { m_touch(index); }

private:
    std::function<void(int)> m_touch;
};

Projection::Projection(Touch touch, Click click)
    : m_touch(std::move(touch))
    , m_click(std::move(click))
{
}

void Projection::bind(const Control &control, QWidget *widget, const std::string &touchName)
{
    // Field indices refer to positions in the control's property list, so sync relies on
    // properties() returning the same length and order on every call.
    Binding binding{&control, widget, {}, {}, nullptr};
    PropertyList shown;
    control.properties(shown);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // An entry with no widget property name is part of the description but is not shown on any
        // widget.
        if (!shown[i].widget)
            continue;
        const QMetaProperty property = findProperty(widget, shown[i]);
        if (!property.isValid() || !property.isWritable()) {
            throw std::logic_error("widget " + widget->objectName().toStdString() + " of class "
                                   + widget->metaObject()->className() + " cannot show property "
                                   + shown[i].widget + " of control " + control.name());
        }
        binding.fields.push_back({i, property});
    }
    if (auto *grid = dynamic_cast<const Grid *>(&control)) {
        // The model's parent is the widget, so it goes away with the widget. setProperty returns
        // false when the widget declares no `model` property.
        binding.rows = new GridModel(*grid, widget);
        if (!widget->setProperty("model", QVariant::fromValue<QAbstractItemModel *>(binding.rows)))
            throw std::logic_error("widget " + widget->objectName().toStdString()
                                   + " cannot show the rows of grid " + control.name());
    }
    m_bindings.push_back(std::move(binding));
    // A new binding may fall inside an earlier one's subtree, so the skip ranges must be worked
    // out again.
    m_subtreesKnown = false;
    connectTouches(m_bindings.size() - 1, widget, touchName.empty() ? control.name() : touchName);
}

// The relays find their control through the binding, so that a retarget reaches them.
void Projection::connectTouches(std::size_t index, QWidget *widget, std::string touchName)
{
    const Control &control = *m_bindings[index].control;
    // The kinds are checked in this order, and only the first match connects. Page controls, grids
    // and rockers never fall back to clicked().
    if (dynamic_cast<const PageControl *>(&control)) {
        // A touch on a tab header is a touch on that tab sheet.
        TouchRelay::connect(widget, "tabClicked(int)", [this, index](int tab) {
            // The lambdas capture an index rather than a Binding pointer, because m_bindings
            // reallocates as later controls are bound.
            for (const Control *child : m_bindings[index].control->children()) {
                auto *sheet = dynamic_cast<const TabSheet *>(child);
                if (sheet && sheet->index() == tab)
                    return m_touch(sheet->name());
            }
        });
        return;
    }
    if (dynamic_cast<const Grid *>(&control)) {
        TouchRelay::connect(widget, "rowClicked(int)", [this, index](int row) {
            m_click(*m_bindings[index].control, {Event::Kind::row, row});
        });
        return;
    }
    if (dynamic_cast<const Rocker3WayControl *>(&control)) {
        // The signal has no argument, so the relay passes -1, which is ignored here.
        TouchRelay::connect(widget, "upClicked()", [this, index](int) {
            m_click(*m_bindings[index].control, {Event::Kind::up});
        });
        TouchRelay::connect(widget, "downClicked()", [this, index](int) {
            m_click(*m_bindings[index].control, {Event::Kind::down});
        });
        return;
    }
    TouchRelay::connect(widget, "clicked()",
                        [this, name = std::move(touchName)](int) { m_touch(name); });
}

void Projection::retarget(const std::unordered_map<const Control *, const Control *> &counterparts)
{
    for (Binding &b : m_bindings) {
        const auto found = counterparts.find(b.control);
        if (found == counterparts.end())
            throw std::logic_error("no counterpart for control " + b.control->name());
        b.control = found->second;
        // An empty `written` makes the next sync treat every field as a first write, so every
        // widget is rewritten for the new station.
        b.written.clear();
        if (b.rows)
            b.rows->showGrid(dynamic_cast<const Grid &>(*b.control));
    }
    // Subtree ranges follow the parent links of the controls, which now belong to other objects.
    m_subtreesKnown = false;
}

int Projection::bindTree(const Control &root, QWidget *top)
{
    // The station knows what lies in a window by the window's name in front of its own.
    const std::string prefix
        = dynamic_cast<const Window *>(&root) ? root.name() + "." : std::string();
    // The root's own touch name never takes the prefix.
    int bound = bindNamed(root, top, root.name());
    for (const Control *child : root.children())
        bound += bindDescendants(*child, top, prefix);
    return bound;
}

int Projection::bindDescendants(const Control &control, QWidget *top, const std::string &prefix)
{
    int bound = bindNamed(control, top, prefix + control.name());
    // Children are visited even when their parent had no widget, so the bindings come out in
    // pre-order: a parent, then all of its descendants.
    for (const Control *child : control.children())
        bound += bindDescendants(*child, top, prefix);
    return bound;
}

int Projection::bindNamed(const Control &control, QWidget *top, const std::string &touchName)
{
    const QString name = text(control.name());
    // `top` itself is checked first. Below it, findChild returns the first widget with that object
    // name at any depth.
    QWidget *widget = top->objectName() == name
        ? top
        : top->findChild<QWidget *>(name, Qt::FindChildrenRecursively);
    if (!widget)
        return 0;
    bind(control, widget, touchName);
    return 1;
}

void Projection::findSubtrees()
{
    // True only for a strict ancestor, reached by following parent() links.
    const auto within = [](const Control *c, const Control *ancestor) {
        for (c = c->parent(); c; c = c->parent()) {
            if (c == ancestor)
                return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < m_bindings.size(); ++i) {
        Binding &b = m_bindings[i];
        std::size_t end = i + 1;
        bool nested = true;
        // Pre-order guarantees that a control's descendants follow it without gaps, so the run
        // stops at the first binding outside the subtree.
        for (; end < m_bindings.size() && within(m_bindings[end].control, b.control); ++end)
            nested = nested && b.widget && b.widget->isAncestorOf(m_bindings[end].widget);
        // Skipping is allowed only when every descendant widget lies inside this one. For example,
        // with bindings Page(0), Led(1), Button(2), Other(3), where the Led and Button sit under
        // the Page and inside its widget, the Page's subtreeEnd is 3. If the Button's widget lay
        // elsewhere, it would be 1. A destroyed widget also clears `nested`.
        b.subtreeEnd = nested ? end : i + 1;
    }
    m_subtreesKnown = true;
}

void Projection::sync()
{
    if (!m_subtreesKnown)
        findSubtrees();
    // The list is reused for every binding so that its storage is kept between them.
    PropertyList shown;
    for (std::size_t i = 0; i < m_bindings.size(); ++i) {
        Binding &b = m_bindings[i];
        QWidget *w = b.widget;
        // The QPointer turns null once the widget is destroyed, so bindings of deleted widgets are
        // passed over.
        if (!w)
            continue;
        // Equality here means a mismatch: the widget carries WA_Disabled while the control is
        // enabled, or the reverse. Enable and visibility are written before the out-of-view test,
        // because showing a widget is what brings it into view.
        if (w->testAttribute(Qt::WA_Disabled) == b.control->enabled)
            w->setEnabled(b.control->enabled);
        if (w->isHidden() == b.control->shown())
            w->setVisible(b.control->shown());
        // A widget out of view waits, and so do those within it: bindings go parents first,
        // so the pass that brings a widget into view writes it. Its window need not be
        // shown yet.
        if (!b.written.empty() && !inView(w)) {
            // The loop's increment then lands on subtreeEnd. With subtreeEnd at 3 and i at 0, the
            // next binding handled is 3. When subtreeEnd is i + 1, this is a plain continue.
            i = b.subtreeEnd - 1;
            continue;
        }
        // The rows before the current row, which is kept in view among them.
        if (b.rows)
            b.rows->follow();
        shown.clear();
        b.control->properties(shown);
        const bool first = b.written.empty();
        for (std::size_t f = 0; f < b.fields.size(); ++f) {
            const PropertyValue &value = shown[b.fields[f].index].value;
            // On the first pass every value is appended, so `written` has exactly one entry per
            // field afterwards.
            if (first) {
                b.written.push_back(value);
            } else if (b.written[f] == value) {
                continue;
            } else {
                b.written[f] = value;
            }
            b.fields[f].property.write(w, toVariant(value));
            ++m_writes;
        }
    }
}

QWidget *Projection::widgetOf(const Control &control) const
{
    // A linear search that returns the first binding of this control. It gives null when the
    // control is unbound or its widget has been destroyed.
    for (const Binding &b : m_bindings) {
        if (b.control == &control)
            return b.widget;
    }
    return nullptr;
}

} // namespace vantor::gui

#include "projection.moc"
