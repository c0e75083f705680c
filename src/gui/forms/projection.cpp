#include "projection.h"

#include <QWidget>

#include <stdexcept>

#include "colors.h"
#include "controls.h"

namespace vantor::gui {

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

QVariant texts(const std::vector<std::string> &lines)
{
    QStringList out;
    for (const std::string &line : lines)
        out.append(text(line));
    return out;
}

// One property a control kind shows.
struct ShownProperty
{
    const char *property;
    std::function<QVariant()> read;
    // Another name the property may have, such as "text" on a stock push button.
    const char *alias = nullptr;
};

std::vector<ShownProperty> fieldsOf(const Control &c)
{
    // Derived kinds first: a tab sheet is a label, but its caption sits on the tab header.
    if (dynamic_cast<const TabSheet *>(&c))
        return {};
    if (auto *w = dynamic_cast<const Window *>(&c))
        return {{"pos", [w] { return QVariant(QPoint(w->left, w->top)); }}};
    if (auto *pages = dynamic_cast<const PageControl *>(&c)) {
        return {{"currentIndex", [pages] { return QVariant(pages->page); }},
                {"captions", [pages] {
                     QStringList captions;
                     for (const Control *child : pages->children()) {
                         if (auto *sheet = dynamic_cast<const TabSheet *>(child))
                             captions.append(text(sheet->caption));
                     }
                     return QVariant(captions);
                 }}};
    }
    if (auto *led = dynamic_cast<const LedControl *>(&c)) {
        return {{"active", [led] { return QVariant(led->active); }},
                {"activeColor", [led] { return QVariant(toQColor(led->activeColor)); }}};
    }
    if (auto *pipe = dynamic_cast<const PipeControl *>(&c)) {
        return {{"tubeColor", [pipe] { return QVariant(toQColor(pipe->tubeColor)); }},
                {"flowOn", [pipe] { return QVariant(pipe->flowOn); }}};
    }
    if (auto *m = dynamic_cast<const MotorControl *>(&c)) {
        return {{"fanOn", [m] { return QVariant(m->fanOn); }},
                {"backgroundColor", [m] { return QVariant(toQColor(m->backGroundColor)); }},
                {"bladeColor1", [m] { return QVariant(toQColor(m->bladeColors[0])); }},
                {"bladeColor2", [m] { return QVariant(toQColor(m->bladeColors[1])); }},
                {"bladeColor3", [m] { return QVariant(toQColor(m->bladeColors[2])); }}};
    }
    if (auto *s = dynamic_cast<const SevenSegmentControl *>(&c)) {
        return {{"value", [s] { return QVariant(s->value); }},
                {"powerOff", [s] { return QVariant(s->powerOff); }},
                {"digits", [s] { return QVariant(s->digits); }},
                {"showSign", [s] { return QVariant(s->showSign); }}};
    }
    if (auto *bar = dynamic_cast<const LedBarControl *>(&c))
        return {{"position", [bar] { return QVariant(bar->position); }}};
    if (auto *sw = dynamic_cast<const Switch *>(&c)) {
        std::vector<ShownProperty> shown{{"active", [sw] { return QVariant(sw->active()); }}};
        if (sw->hasCaption())
            shown.push_back({"caption", [sw] { return QVariant(text(sw->caption)); }});
        return shown;
    }
    if (auto *grid = dynamic_cast<const Grid *>(&c)) {
        return {{"rows", [grid] { return texts(grid->rows); }},
                {"currentRow", [grid] { return QVariant(grid->current); }}};
    }
    if (auto *b = dynamic_cast<const ColorButtonControl *>(&c)) {
        return {{"color", [b] { return QVariant(toQColor(b->color)); }},
                {"lines", [b] { return texts(b->lines); }}};
    }
    if (auto *panel = dynamic_cast<const Panel *>(&c)) {
        return {{"color", [panel] { return QVariant(toQColor(panel->color)); }},
                {"caption", [panel] { return QVariant(text(panel->caption)); }}};
    }
    if (auto *label = dynamic_cast<const Label *>(&c))
        return {{"caption", [label] { return QVariant(text(label->caption)); }, "text"}};
    // Plain containers, and kinds whose state is all in their touches, show only
    // whether they are visible and enabled.
    return {};
}

QMetaProperty findProperty(const QWidget *widget, const ShownProperty &wanted)
{
    const QMetaObject *meta = widget->metaObject();
    int index = meta->indexOfProperty(wanted.property);
    if (index < 0 && wanted.alias)
        index = meta->indexOfProperty(wanted.alias);
    return index < 0 ? QMetaProperty() : meta->property(index);
}

} // namespace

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
        if (index < 0)
            return false;
        const QMetaMethod method = meta->method(index);
        auto *relay = new TouchRelay(std::move(touch), widget);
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

void Projection::bind(const Control &control, QWidget *widget, std::string touchName)
{
    Binding binding{&control, widget, {}};
    for (ShownProperty &wanted : fieldsOf(control)) {
        const QMetaProperty property = findProperty(widget, wanted);
        if (!property.isValid() || !property.isWritable()) {
            throw std::logic_error("widget " + widget->objectName().toStdString() + " of class "
                                   + widget->metaObject()->className() + " cannot show property "
                                   + wanted.property + " of control " + control.name());
        }
        binding.fields.push_back({property, std::move(wanted.read)});
    }
    m_bindings.push_back(std::move(binding));
    connectTouches(control, widget, touchName.empty() ? control.name() : touchName);
}

void Projection::connectTouches(const Control &control, QWidget *widget, std::string touchName)
{
    if (auto *pages = dynamic_cast<const PageControl *>(&control)) {
        // A touch on a tab header is a touch on that tab sheet.
        TouchRelay::connect(widget, "tabClicked(int)", [this, pages](int index) {
            for (const Control *child : pages->children()) {
                auto *sheet = dynamic_cast<const TabSheet *>(child);
                if (sheet && sheet->index() == index)
                    return m_touch(sheet->name());
            }
        });
        return;
    }
    if (auto *rocker = dynamic_cast<const Rocker3WayControl *>(&control)) {
        TouchRelay::connect(widget, "upClicked()",
                            [this, rocker](int) { m_click(*rocker, rocker->onUpClick); });
        TouchRelay::connect(widget, "downClicked()",
                            [this, rocker](int) { m_click(*rocker, rocker->onDownClick); });
        return;
    }
    TouchRelay::connect(widget, "clicked()",
                        [this, name = std::move(touchName)](int) { m_touch(name); });
}

int Projection::bindTree(const Control &root, QWidget *top)
{
    // The station knows what lies in a window by the window's name in front of its own.
    const std::string prefix
        = dynamic_cast<const Window *>(&root) ? root.name() + "." : std::string();
    int bound = bindNamed(root, top, root.name());
    for (const Control *child : root.children())
        bound += bindDescendants(*child, top, prefix);
    return bound;
}

int Projection::bindDescendants(const Control &control, QWidget *top, const std::string &prefix)
{
    int bound = bindNamed(control, top, prefix + control.name());
    for (const Control *child : control.children())
        bound += bindDescendants(*child, top, prefix);
    return bound;
}

int Projection::bindNamed(const Control &control, QWidget *top, const std::string &touchName)
{
    const QString name = text(control.name());
    QWidget *widget = top->objectName() == name
        ? top
        : top->findChild<QWidget *>(name, Qt::FindChildrenRecursively);
    if (!widget)
        return 0;
    bind(control, widget, touchName);
    return 1;
}

void Projection::sync()
{
    for (const Binding &b : m_bindings) {
        QWidget *w = b.widget;
        if (!w)
            continue;
        // State first, so that a widget coming into view already shows the right thing.
        for (const Field &f : b.fields)
            f.property.write(w, f.read());
        if (w->testAttribute(Qt::WA_Disabled) == b.control->enabled)
            w->setEnabled(b.control->enabled);
        if (w->isHidden() == b.control->shown())
            w->setVisible(b.control->shown());
    }
}

QWidget *Projection::widgetOf(const Control &control) const
{
    for (const Binding &b : m_bindings) {
        if (b.control == &control)
            return b.widget;
    }
    return nullptr;
}

} // namespace vantor::gui

#include "projection.moc"
