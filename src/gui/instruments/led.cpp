/*
 * Draws a lamp shape filled with a radial highlight and outlined in the theme's dark shadow
 * colour, keeping the rendered image in a pixmap. Every setter that changes the look calls
 * invalidate, which drops the pixmap and schedules a repaint. paintEvent renders again only when
 * the pixmap is empty or no longer matches the widget size in device pixels, and otherwise just
 * draws it. An invalid inactive colour falls back to the theme's unlit form of the active colour.
 */
#include "led.h"

#include <QPainter>
#include <QPainterPath>

#include "theme.h"

namespace vantor::instruments {

Led::Led(QWidget *parent)
    : QWidget(parent)
    , m_activeColor(Theme::standard().color("clLime"))
{
}

void Led::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    invalidate();
}

void Led::setActiveColor(const QColor &c)
{
    if (c == m_activeColor)
        return;
    m_activeColor = c;
    invalidate();
}

void Led::setInactiveColor(const QColor &c)
{
    if (c == m_inactiveColor)
        return;
    m_inactiveColor = c;
    invalidate();
}

void Led::setShape(Shape s)
{
    if (s == m_shape)
        return;
    m_shape = s;
    invalidate();
    // Arrow shapes have different size hints from round and diamond ones, so the layout must be
    // told to query them again.
    updateGeometry();
}

void Led::invalidate()
{
    m_cache = QPixmap();
    update();
}

QColor Led::shownColor() const
{
    if (m_active)
        return m_activeColor;
    return m_inactiveColor.isValid() ? m_inactiveColor : Theme::standard().unlit(m_activeColor);
}

QSize Led::sizeHint() const
{
    switch (m_shape) {
    case Shape::ArrowLeft:
    case Shape::ArrowRight:
        return {30, 17};
    default:
        return {30, 30};
    }
}

QSize Led::minimumSizeHint() const
{
    return m_shape == Shape::ArrowLeft || m_shape == Shape::ArrowRight ? QSize(16, 9)
                                                                       : QSize(10, 10);
}

void Led::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    // Comparing against size() * dpr also catches a move to a screen with a different pixel ratio,
    // because the cached pixmap holds physical pixels.
    if (m_cache.isNull() || m_cache.size() != size() * dpr) {
        m_cache = QPixmap(size() * dpr);
        m_cache.setDevicePixelRatio(dpr);
        m_cache.fill(Qt::transparent);
        QPainter cp(&m_cache);
        cp.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the stroke of the one-pixel pen, which is centred on the path,
        // is not clipped at the widget edges.
        render(cp, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_cache);
}

void Led::render(QPainter &p, const QRectF &r) const
{
    const Theme &theme = Theme::standard();
    const QColor body = shownColor();
    QPainterPath outline;
    switch (m_shape) {
    case Shape::Round: {
        const qreal d = qMin(r.width(), r.height());
        outline.addEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        break;
    }
    case Shape::Diamond: {
        const qreal d = qMin(r.width(), r.height());
        const QPointF c = r.center();
        outline.moveTo(c.x(), c.y() - d / 2);
        outline.lineTo(c.x() + d / 2, c.y());
        outline.lineTo(c.x(), c.y() + d / 2);
        outline.lineTo(c.x() - d / 2, c.y());
        outline.closeSubpath();
        break;
    }
    case Shape::ArrowLeft:
    case Shape::ArrowRight: {
        // A head as long as the lamp is high and a body half as thick.
        const qreal head = qMin(r.height(), r.width() / 2);
        // For example, the default 30×17 arrow gives r of 29 by 16. Then head = min(16, 14.5) =
        // 14.5, and the body runs from y 4.5 to y 12.5.
        const qreal bodyTop = r.top() + r.height() / 4;
        const qreal bodyBottom = r.bottom() - r.height() / 4;
        const qreal tip = m_shape == Shape::ArrowRight ? r.right() : r.left();
        const qreal base = m_shape == Shape::ArrowRight ? r.right() - head : r.left() + head;
        const qreal tail = m_shape == Shape::ArrowRight ? r.left() : r.right();
        outline.moveTo(tip, r.center().y());
        outline.lineTo(base, r.top());
        outline.lineTo(base, bodyTop);
        outline.lineTo(tail, bodyTop);
        outline.lineTo(tail, bodyBottom);
        outline.lineTo(base, bodyBottom);
        outline.lineTo(base, r.bottom());
        outline.closeSubpath();
        break;
    }
    }

    const QRectF box = outline.boundingRect();
    // The highlight centre is shifted up and left by a sixth of the shape's bounding box, so the
    // light seems to fall from the top-left.
    QRadialGradient shine(box.center() - QPointF(box.width() / 6, box.height() / 6),
                          qMax(box.width(), box.height()) * 0.7);
    // An active lamp brightens its centre by 170 and a dark lamp by only 130, so the dark lamp has
    // a duller sheen.
    shine.setColorAt(0, body.lighter(m_active ? 170 : 130));
    shine.setColorAt(1, body);
    p.setBrush(shine);
    p.setPen(QPen(theme.darkShadow(), 1));
    p.drawPath(outline);
}

} // namespace vantor::instruments
