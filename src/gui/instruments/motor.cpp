/*
 * Paints a round shaded housing with three curved blades turned to the current angle, and advances
 * that angle on each animation tick. Switching the fan on or off is left to the Animated base
 * through setMoving. Each tick adds the theme's step to the angle, takes the result modulo 360 and
 * calls updateUncovered.
 */
#include "motor.h"

#include <QPainter>
#include <QPainterPath>

#include "theme.h"

namespace vantor::instruments {

Motor::Motor(QWidget *parent)
    : Animated(Theme::standard().fanIntervalMs(), parent)
    , m_background(Theme::standard().color("clSilver"))
    , m_blades{Theme::standard().color("clBlack"), Theme::standard().color("clWhite"),
               Theme::standard().color("clWhite")}
{
}

void Motor::setFanOn(bool on)
{
    setMoving(on);
}

void Motor::setBackgroundColor(const QColor &c)
{
    if (c == m_background)
        return;
    m_background = c;
    update();
}

void Motor::setBladeColor(int index, const QColor &c)
{
    if (c == m_blades[index])
        return;
    m_blades[index] = c;
    update();
}

QSize Motor::sizeHint() const
{
    return {65, 65};
}

QSize Motor::minimumSizeHint() const
{
    return {24, 24};
}

void Motor::advanceAnimation()
{
    m_angle = (m_angle + Theme::standard().fanStepDegrees()) % 360;
    updateUncovered();
}

void Motor::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The housing is a circle centred in the widget whose diameter is one less than the shorter
    // side, for example 64 in the default 65×65 size.
    const qreal d = qMin(width(), height()) - 1.0;
    const QRectF housing((width() - d) / 2, (height() - d) / 2, d, d);

    QRadialGradient face(housing.center(), d / 2);
    face.setColorAt(0, m_background.lighter(115));
    face.setColorAt(1, m_background.darker(130));
    p.setPen(QPen(theme.darkShadow(), 1.5));
    p.setBrush(face);
    p.drawEllipse(housing);

    // Each blade is built pointing straight up from the origin, and the painter turns 120 degrees
    // after each one. This spreads the three blades evenly around the current angle, and the final
    // hub is drawn back at the origin.
    p.translate(housing.center());
    p.rotate(m_angle);
    const qreal bladeLength = d * 0.42;
    const qreal bladeWidth = d * 0.22;
    p.setPen(QPen(theme.darkShadow(), 1));
    for (const QColor &bladeColor : m_blades) {
        QPainterPath blade;
        blade.moveTo(0, 0);
        blade.cubicTo(bladeWidth, -bladeLength * 0.3, bladeWidth * 0.8, -bladeLength, 0,
                      -bladeLength);
        blade.cubicTo(-bladeWidth * 0.5, -bladeLength * 0.8, -bladeWidth * 0.4, -bladeLength * 0.3,
                      0, 0);
        p.setBrush(bladeColor);
        p.drawPath(blade);
        p.rotate(120);
    }
    p.setBrush(theme.shadow());
    p.drawEllipse(QPointF(0, 0), d * 0.08, d * 0.08);
}

} // namespace vantor::instruments
