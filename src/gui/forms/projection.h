#pragma once

#include <QMetaProperty>
#include <QPointer>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls.h"

class QWidget;

namespace vantor::gui {

class GridModel;

// A value of the control model as a widget property takes it (a colour as its RGB).
QVariant toVariant(const PropertyValue &value);

// Shows the control model on widgets and sends touches back as station touches.
//
// A binding pairs one control with the widget of the same name. The control describes
// what it shows and under which widget property (a LedControl its `active` and
// `activeColor`, a PipeControl its `tubeColor` and `flowOn`, …); any widget with properties
// of those names can show it, so the projection knows kinds, not widget classes.
// A grid's rows reach its widget as a model of them (`GridModel`) in the widget's `model`.
// A widget's `clicked()` becomes a touch on its control, a page control's `tabClicked(int)`
// a touch on that tab sheet, a three-way rocker's `upClicked()` and `downClicked()` a click
// on that handler, a grid's `rowClicked(int)` a click on that row. Widgets keep no state of
// their own: after an event `sync()` writes onto the widgets in view what the model shows
// differently from what it wrote last; a widget out of view is written when it comes into
// view.
class Projection
{
public:
    // A touch on the named control.
    using Touch = std::function<void(const std::string &controlName)>;
    // One event of a control that has several: a three-way rocker's up or down click, a
    // touch on a grid's row (0: the first).
    struct Event
    {
        enum class Kind { up, down, row } kind;
        int row = -1;
    };
    using Click = std::function<void(const Control &control, Event event)>;

    Projection(Touch touch, Click click);

    // Throws std::logic_error when the widget lacks a property the control's kind needs:
    // that is a wiring mistake and should stop the program at its first start. A touch on
    // the widget is a touch on `touchName`, the control's own name when empty.
    void bind(const Control &control, QWidget *widget, const std::string &touchName = {});
    // Binds every control under `root` that has a widget of its name under `top`
    // (`top` included); returns how many it bound. Under a window (the keyboard, the
    // editor, …) touches name their control after the window, "Form2.Button51".
    int bindTree(const Control &root, QWidget *top);
    void sync();
    // Shows another station's controls on the same widgets: each bound control is replaced
    // by its counterpart, which has the same name and kind; the next sync writes every widget.
    // Throws std::logic_error when a bound control has none.
    void retarget(const std::unordered_map<const Control *, const Control *> &counterparts);

    QWidget *widgetOf(const Control &control) const;
    // How many widget properties `sync` has written so far.
    std::uint64_t writes() const { return m_writes; }

private:
    // A property of the control's description and the widget property that shows it.
    struct Field
    {
        std::size_t index;
        QMetaProperty property;
    };
    struct Binding
    {
        const Control *control;
        QPointer<QWidget> widget;
        std::vector<Field> fields;
        std::vector<PropertyValue> written; // by field, once synced
        GridModel *rows = nullptr; // a grid's rows, set as the widget's `model`
        // One past the last binding of the control's descendants, when their widgets all
        // lie within this one's, so that they are passed over while it is out of view.
        std::size_t subtreeEnd = 0;
    };

    int bindDescendants(const Control &control, QWidget *top, const std::string &prefix);
    int bindNamed(const Control &control, QWidget *top, const std::string &touchName);
    void connectTouches(std::size_t index, QWidget *widget, std::string touchName);
    void findSubtrees();

    std::vector<Binding> m_bindings;
    bool m_subtreesKnown = false;
    std::uint64_t m_writes = 0;
    Touch m_touch;
    Click m_click;
};

} // namespace vantor::gui
