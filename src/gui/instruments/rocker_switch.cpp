/*
 * Paints a two-position rocker switch: an optional background, a sunken bezel, two rocker halves
 * of which exactly one is always drawn pressed, an indicator lamp in the upper half, and a wash
 * while touched or disabled. Each setter returns early when nothing changes and otherwise
 * schedules a repaint. The margin setter also calls updateGeometry(), because both size hints grow
 * with the margin. The switch never flips itself; the owner's setActive() decides which half sits
 * down.
 */
#include "rocker_switch.h"

#include <QPainter>

#include "bevel.h"
#include "theme.h"

namespace vantor::instruments {

namespace {

// One half of a rocker face: the pressed half sits deep and dark, the other stands out.
void paintRockerHalf(QPainter &p, const QRect &r, bool pressed, bool upper, const Theme &theme)
{
    const QColor base = theme.face();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // The pressed half is darkest at its top (darker(150)) and lighter toward its bottom
    // (darker(120)), so it reads as sunk into the bezel.
    if (pressed) {
        g.setColorAt(0, base.darker(150));
        g.setColorAt(1, base.darker(120));
    } else {
        // The standing half catches the light on its outer end.
        g.setColorAt(upper ? 0 : 1, base.lighter(125));
        g.setColorAt(upper ? 1 : 0, base.darker(105));
    }
    p.fillRect(r, g);
    // A depth of 2 matches the bezel inset used in paintEvent.
    paintBevel(p, r, pressed ? BevelKind::Lowered : BevelKind::Raised, 2, theme);
}

} // namespace

RockerSwitch::RockerSwitch(QWidget *parent)
    : TouchTarget(parent)
    , m_indicator(Theme::standard().color("clLime"))
    , m_background(Theme::standard().face())
{
}

void RockerSwitch::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    update();
}

void RockerSwitch::setIndicatorColor(const QColor &c)
{
    if (c == m_indicator)
        return;
    m_indicator = c;
    update();
}

void RockerSwitch::setBackgroundColor(const QColor &c)
{
    if (c == m_background)
        return;
    m_background = c;
    update();
}

void RockerSwitch::setBorderMargin(int px)
{
    // Negative margins are clamped to 0, so the bezel never grows past the widget's rectangle.
    px = qMax(px, 0);
    if (px == m_margin)
        return;
    m_margin = px;
    updateGeometry();
    update();
}

QSize RockerSwitch::sizeHint() const
{
    // With the default margin of 4, this gives 81 by 153.
    return {73 + 2 * m_margin, 145 + 2 * m_margin};
}

QSize RockerSwitch::minimumSizeHint() const
{
    const int t = Theme::standard().touchMinimum();
    // The switch is one touch target wide and two tall, one per half. With touchMinimum() at 24
    // and margin 4, this gives 32 by 56.
    return {t + 2 * m_margin, 2 * t + 2 * m_margin};
}

void RockerSwitch::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    // An invalid colour skips the fill, so the parent shows through.
    if (m_background.isValid())
        p.fillRect(rect(), m_background);

    const QRect bezel = rect().adjusted(m_margin, m_margin, -m_margin, -m_margin);
    p.fillRect(bezel, theme.darkShadow());
    // paintBevel returns the area inside the bevel, and a further 2 px are taken off so a dark gap
    // frames the rocker.
    const QRect face = paintBevel(p, bezel, BevelKind::Lowered, 2, theme).adjusted(2, 2, -2, -2);
    const int middle = face.top() + face.height() / 2;
    const QRect upper(face.left(), face.top(), face.width(), middle - face.top());
    // The lower half takes bottom - middle + 1 rows, so it keeps the odd row. For a face with top
    // 0 and height 101, middle is 50, the upper half is 50 rows and the lower half is 51.
    const QRect lower(face.left(), middle, face.width(), face.bottom() - middle + 1);
    // When active, the upper half is drawn pressed; when inactive, the lower half is.
    paintRockerHalf(p, upper, m_active, true, theme);
    paintRockerHalf(p, lower, !m_active, false, theme);

    // The lamp is a seventh of the upper half's height but never less than 6 px. It spans the
    // middle three fifths of the half's width, starting a third of the way down.
    const int lampHeight = qMax(6, upper.height() / 7);
    const QRect lamp(upper.left() + upper.width() / 5, upper.top() + upper.height() / 3,
                     upper.width() * 3 / 5, lampHeight);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme.darkShadow(), 1));
    p.setBrush(m_active ? m_indicator : theme.unlit(m_indicator));
    // Inset by half a pixel so the 1 px antialiased outline lands on whole pixels.
    p.drawRoundedRect(QRectF(lamp).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);

    p.setPen(Qt::NoPen);
    // The pressed shade takes precedence over the disabled wash, so only one of them is drawn.
    if (isPressed()) {
        // A touch is acknowledged even before the owner answers.
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRect(face);
    } else if (!isEnabled()) {
        QColor wash = theme.face();
        wash.setAlpha(150);
        p.setBrush(wash);
        p.drawRect(face);
    }
}

} // namespace vantor::instruments
