/*
 * Draws a caption with a relief effect. First come one or two offset copies of the text in light
 * and shadow colours, then the caption on top in the text colour, or in the theme's disabled
 * colour when the widget is disabled. The background is filled only when the inherited colour is
 * valid, and the constructor leaves it invalid.
 */
#include "label_3d.h"

#include <QPainter>

#include "theme.h"

namespace vantor::instruments {

Label3D::Label3D(QWidget *parent)
    : Captioned(QColor(), Theme::standard().text(), parent)
    , m_shadowColor(Theme::standard().shadow())
{
}

void Label3D::setShadowColor(const QColor &c)
{
    if (c == m_shadowColor)
        return;
    m_shadowColor = c;
    update();
}

void Label3D::setRelief(Relief r)
{
    if (r == m_relief)
        return;
    m_relief = r;
    update();
}

QSize Label3D::sizeHint() const
{
    const QFontMetrics fm(font());
    return fm.size(0, caption()) + QSize(4, 4);
}

QSize Label3D::minimumSizeHint() const
{
    return sizeHint();
}

void Label3D::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    if (color().isValid())
        p.fillRect(rect(), color());
    // Inset by one pixel on the top-left and two on the bottom-right so that text shifted by up to
    // two pixels for the shadow still lands inside the widget.
    const QRect r = rect().adjusted(1, 1, -2, -2);
    const int flags = static_cast<int>(alignment().toInt());
    const QString text = caption();
    switch (m_relief) {
    case Relief::Raised:
        p.setPen(theme.light());
        p.drawText(r.translated(-1, -1), flags, text);
        p.setPen(m_shadowColor);
        p.drawText(r.translated(1, 1), flags, text);
        break;
    case Relief::Sunken:
        p.setPen(m_shadowColor);
        p.drawText(r.translated(-1, -1), flags, text);
        p.setPen(theme.light());
        p.drawText(r.translated(1, 1), flags, text);
        break;
    case Relief::Shadow:
        p.setPen(m_shadowColor);
        p.drawText(r.translated(2, 2), flags, text);
        break;
    case Relief::Flat:
        break;
    }
    p.setPen(isEnabled() ? textColor() : theme.disabledText());
    p.drawText(r, flags, text);
}

} // namespace vantor::instruments
