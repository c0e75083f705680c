/*
 * Paints a horizontal tube shaded top to bottom. While the flow runs, or when marks are kept while
 * stopped, it also draws a row of circles or triangles on the tube's axis. FlowMarks supplies the
 * mark positions from the width, the mark length and a phase. Each tick asks FlowMarks for the
 * next phase, so the sequence depends on the current width and mark length. Setters repaint only
 * on change, and setMarkSize also resets the phase and updates the geometry because the size hints
 * depend on mark size.
 */
#include "pipe.h"

#include <QPainter>

#include "flow_marks.h"
#include "theme.h"

namespace vantor::instruments {

Pipe::Pipe(QWidget *parent)
    : Animated(100, parent)
    , m_tubeColor(Theme::standard().color("clGreen"))
    , m_flowColor(Theme::standard().color("clRed"))
{
    // The tube fills the whole rectangle: a step of the marks repaints the pipe alone,
    // nothing behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Pipe::setTubeColor(const QColor &c)
{
    if (c == m_tubeColor)
        return;
    m_tubeColor = c;
    update();
}

void Pipe::setFlowOn(bool on)
{
    // Repaints only when setMoving returns true.
    if (setMoving(on))
        update();
}

void Pipe::setFlowColor(const QColor &c)
{
    if (c == m_flowColor)
        return;
    m_flowColor = c;
    update();
}

void Pipe::setMarkShape(MarkShape s)
{
    if (s == m_markShape)
        return;
    m_markShape = s;
    update();
}

void Pipe::setMarkSize(int px)
{
    px = qMax(px, 2);
    if (px == m_markSize)
        return;
    m_markSize = px;
    m_phase = 0;
    updateGeometry();
    update();
}

void Pipe::setFlowIntervalMs(int ms)
{
    // Raises intervals below 10 ms to 10, so the timer never gets a zero or negative period.
    setInterval(qMax(ms, 10));
}

void Pipe::setDirection(Direction d)
{
    if (d == m_direction)
        return;
    m_direction = d;
    update();
}

void Pipe::setMarksWhenOff(bool on)
{
    if (on == m_marksWhenOff)
        return;
    m_marksWhenOff = on;
    // While the flow runs the marks are drawn anyway, so this flag changes nothing on screen until
    // the flow stops.
    if (!isMoving())
        update();
}

QSize Pipe::sizeHint() const
{
    return {8 * m_markSize, m_markSize + 10};
}

QSize Pipe::minimumSizeHint() const
{
    return {2 * m_markSize, m_markSize + 4};
}

void Pipe::advanceAnimation()
{
    m_phase = FlowMarks(width(), markLength()).nextPhase(m_phase);
    updateUncovered();
}

int Pipe::markLength() const
{
    // Marks never grow past the tube's bore.
    return qMin(m_markSize, qMax(height() - 4, 2));
}

void Pipe::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tube(rect());

    // Lit along the middle like a round tube.
    QLinearGradient shade(tube.topLeft(), tube.bottomLeft());
    shade.setColorAt(0, m_tubeColor.darker(170));
    shade.setColorAt(0.45, m_tubeColor.lighter(140));
    shade.setColorAt(1, m_tubeColor.darker(200));
    p.fillRect(tube, shade);

    if (!isMoving() && !m_marksWhenOff)
        return;
    const int size = markLength();
    const FlowMarks marks(width(), size);
    const bool forward = m_direction == Direction::LeftToRight;
    const qreal cy = tube.center().y();
    // For example, a pipe 16 pixels high with markSize 12 gets markLength min(12, 12) = 12. Then
    // half is 6, and the triangles span y from cy - 6 to cy + 6.
    const qreal half = size / 2.0;
    p.setPen(QPen(m_flowColor.darker(160), 1));
    p.setBrush(m_flowColor);
    for (int x : marks.centres(
             m_phase, forward ? FlowMarks::Direction::Forward : FlowMarks::Direction::Backward)) {
        if (m_markShape == MarkShape::Circle) {
            p.drawEllipse(QPointF(x, cy), half - 0.5, half - 0.5);
            continue;
        }
        // Triangles point in the direction of travel: the tip is half a mark ahead of the centre
        // and the back edge half a mark behind it.
        const qreal tip = forward ? x + half : x - half;
        const qreal back = forward ? x - half : x + half;
        const QPointF triangle[3] = {{tip, cy}, {back, cy - half}, {back, cy + half}};
        p.drawPolygon(triangle, 3);
    }
}

} // namespace vantor::instruments
