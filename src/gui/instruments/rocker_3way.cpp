/*
 * Implements a two-half rocker switch: a dark bezel around an upper and a lower face, each with
 * its own bevel and arrow, that emits upClicked or downClicked. A press records which half lies
 * under the left button. The release emits a signal only when it ends over that same half, so a
 * drag off the face or across to the other half cancels the click. m_pressed also decides which
 * half is painted lowered.
 */
#include "rocker_3way.h"

#include <QMouseEvent>
#include <QPainter>

#include "bevel.h"
#include "theme.h"

namespace vantor::instruments {

namespace {

constexpr int margin = 4;

void paintArrow(QPainter &p, const QRect &r, bool up, const QColor &color)
{
    // The arrow is 45% as wide as the shorter side of its half, and dir flips the tip between
    // above and below the centre.
    const qreal w = qMin(r.width(), r.height()) * 0.45;
    const QPointF c = QRectF(r).center();
    const qreal dir = up ? -1 : 1;
    const QPointF arrow[3] = {{c.x(), c.y() + dir * w / 2},
                              {c.x() - w / 2, c.y() - dir * w / 3},
                              {c.x() + w / 2, c.y() - dir * w / 3}};
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(arrow, 3);
}

} // namespace

Rocker3Way::Rocker3Way(QWidget *parent)
    : QWidget(parent)
    , m_background(Theme::standard().face())
{
}

void Rocker3Way::setBackgroundColor(const QColor &c)
{
    if (c == m_background)
        return;
    m_background = c;
    update();
}

QSize Rocker3Way::sizeHint() const
{
    return {97, 185};
}

QSize Rocker3Way::minimumSizeHint() const
{
    const int t = Theme::standard().touchMinimum();
    // Leaves room for one touch target across and two down, one per half, plus the margin on both
    // sides.
    return {t + 2 * margin, 2 * t + 2 * margin};
}

QRect Rocker3Way::face() const
{
    // Sits two pixels inside the bezel, so the dark bezel shows as a frame around the face. halfAt
    // tests hits against this same rectangle.
    return rect().adjusted(margin + 2, margin + 2, -margin - 2, -margin - 2);
}

Rocker3Way::Half Rocker3Way::halfAt(const QPoint &pos) const
{
    const QRect f = face();
    if (!f.contains(pos))
        return Half::None;
    return pos.y() < f.center().y() ? Half::Up : Half::Down;
}

void Rocker3Way::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = halfAt(event->position().toPoint());
    update();
}

void Rocker3Way::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const Half pressed = m_pressed;
    // Cleared before the check so the face repaints raised whether or not a signal follows.
    m_pressed = Half::None;
    update();
    // A finger that slides to the other half cancels the touch.
    if (pressed == Half::None || halfAt(event->position().toPoint()) != pressed)
        return;
    if (pressed == Half::Up)
        emit upClicked();
    else
        emit downClicked();
}

void Rocker3Way::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    if (m_background.isValid())
        p.fillRect(rect(), m_background);
    const QRect bezel = rect().adjusted(margin, margin, -margin, -margin);
    p.fillRect(bezel, theme.darkShadow());
    const QRect f = face();
    const int middle = f.top() + f.height() / 2;
    // The lower half runs to f.bottom() + 1 so the two halves cover the face with no gap. For
    // example, a face 20 pixels tall starting at y 10 has its middle at 20 and gives two halves of
    // 10 pixels each.
    const QRect halves[2] = {QRect(f.left(), f.top(), f.width(), middle - f.top()),
                             QRect(f.left(), middle, f.width(), f.bottom() - middle + 1)};
    for (int i = 0; i < 2; ++i) {
        const bool pressed = m_pressed == (i == 0 ? Half::Up : Half::Down);
        p.fillRect(halves[i], pressed ? theme.face().darker(130) : theme.face());
        paintBevel(p, halves[i], pressed ? BevelKind::Lowered : BevelKind::Raised, 2, theme);
    }
    p.setRenderHint(QPainter::Antialiasing);
    const QColor arrow = isEnabled() ? theme.text() : theme.disabledText();
    paintArrow(p, halves[0], true, arrow);
    paintArrow(p, halves[1], false, arrow);
}

} // namespace vantor::instruments
