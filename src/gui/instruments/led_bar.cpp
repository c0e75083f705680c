/*
 * Paints a stack of rectangular segments from the bottom up. BarFill decides how many segments fit
 * the height, how many the position lights and which colour section each segment belongs to. Lit
 * segments take their section's colour. Unlit segments are drawn in the theme's unlit form of that
 * colour, or skipped when off segments are hidden.
 */
#include "led_bar.h"

#include <QPainter>

#include "bar_fill.h"
#include "theme.h"

namespace vantor::instruments {

LedBar::LedBar(QWidget *parent)
    : QWidget(parent)
    , m_colors{Theme::standard().color("clLime"), Theme::standard().color("clYellow"),
               Theme::standard().color("clRed")}
{
}

void LedBar::setInt(int &field, int v)
{
    if (v == field)
        return;
    field = v;
    update();
}

void LedBar::setColor(int index, const QColor &c)
{
    if (c == m_colors[index])
        return;
    m_colors[index] = c;
    update();
}

void LedBar::setPosition(int p)
{
    setInt(m_position, p);
}

void LedBar::setPositionMax(int max)
{
    // Kept at one or more, so a zero or negative maximum never reaches BarFill.
    setInt(m_max, qMax(max, 1));
}

void LedBar::setSegmentSize(int px)
{
    px = qMax(px, 1);
    if (px == m_segment)
        return;
    m_segment = px;
    updateGeometry();
    update();
}

void LedBar::setSegmentSpacing(int px)
{
    setInt(m_spacing, qMax(px, 0));
}

void LedBar::setShowOffSegments(bool on)
{
    if (on == m_showOff)
        return;
    m_showOff = on;
    update();
}

QSize LedBar::sizeHint() const
{
    return {24, 30 * (m_segment + m_spacing)};
}

QSize LedBar::minimumSizeHint() const
{
    return {6, 4 * (m_segment + m_spacing)};
}

void LedBar::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    const BarFill fill(m_max, height(), m_segment, m_spacing);
    const int lit = fill.litSegments(m_position);
    for (int i = 0; i < fill.segmentCount(); ++i) {
        const QColor on = m_colors[fill.section(i, m_end1, m_end2)];
        if (i >= lit && !m_showOff)
            continue;
        // segmentOffset is measured up from the bottom edge, so the y coordinate is worked out
        // from height().
        const int bottom = height() - fill.segmentOffset(i);
        p.fillRect(QRect(0, bottom - fill.segmentLength(), width(), fill.segmentLength()),
                   i < lit ? on : theme.unlit(on));
    }
}

} // namespace vantor::instruments
