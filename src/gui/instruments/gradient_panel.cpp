/*
 * Paints a linear gradient from a start colour to an end colour, running down or across, with an
 * optional one-pixel outline. Each setter stores its value and schedules a repaint only when the
 * value actually changes. paintEvent rebuilds the gradient from the current rectangle on every
 * paint, so a resize needs no extra bookkeeping.
 */
#include "gradient_panel.h"

#include <QPainter>

#include "theme.h"

namespace vantor::instruments {

GradientPanel::GradientPanel(QWidget *parent)
    : QWidget(parent)
    , m_start(Theme::standard().color("clWhite"))
    , m_end(Theme::standard().face())
{
}

void GradientPanel::setColor(QColor &field, const QColor &c)
{
    if (c == field)
        return;
    field = c;
    update();
}

void GradientPanel::setOrientation(Qt::Orientation o)
{
    if (o == m_orientation)
        return;
    m_orientation = o;
    update();
}

void GradientPanel::setOutlined(bool on)
{
    if (on == m_outlined)
        return;
    m_outlined = on;
    update();
}

QSize GradientPanel::sizeHint() const
{
    return {64, 64};
}

QSize GradientPanel::minimumSizeHint() const
{
    return {4, 4};
}

void GradientPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r = rect();
    QLinearGradient shade(r.topLeft(),
                          m_orientation == Qt::Vertical ? r.bottomLeft() : r.topRight());
    shade.setColorAt(0, m_start);
    shade.setColorAt(1, m_end);
    p.fillRect(rect(), shade);
    if (!m_outlined)
        return;
    p.setPen(Theme::standard().darkShadow());
    // Shrunk by one pixel because a one-pixel pen draws a rectangle one pixel wider and taller
    // than its size; this keeps the right and bottom strokes inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vantor::instruments
