#include "label_3d.h"

#include <QPainter>

#include "theme.h"

namespace vantor::instruments {

Label3D::Label3D(QWidget *parent)
    : TouchTarget(parent)
    , m_textColor(Theme::standard().text())
    , m_shadowColor(Theme::standard().shadow())
{
}

void Label3D::setCaption(const QString &text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    updateGeometry();
    update();
}

void Label3D::setTextColor(const QColor &c)
{
    if (c == m_textColor)
        return;
    m_textColor = c;
    update();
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

void Label3D::setAlignment(Qt::Alignment a)
{
    if (a == m_alignment)
        return;
    m_alignment = a;
    update();
}

QSize Label3D::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_caption) + 4, fm.height() + 4};
}

QSize Label3D::minimumSizeHint() const
{
    return sizeHint();
}

void Label3D::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    const QRect r = rect().adjusted(1, 1, -2, -2);
    const int flags = m_alignment.toInt();
    switch (m_relief) {
    case Relief::Raised:
        p.setPen(theme.light());
        p.drawText(r.translated(-1, -1), flags, m_caption);
        p.setPen(m_shadowColor);
        p.drawText(r.translated(1, 1), flags, m_caption);
        break;
    case Relief::Sunken:
        p.setPen(m_shadowColor);
        p.drawText(r.translated(-1, -1), flags, m_caption);
        p.setPen(theme.light());
        p.drawText(r.translated(1, 1), flags, m_caption);
        break;
    case Relief::Shadow:
        p.setPen(m_shadowColor);
        p.drawText(r.translated(2, 2), flags, m_caption);
        break;
    case Relief::Flat:
        break;
    }
    p.setPen(isEnabled() ? m_textColor : theme.disabledText());
    p.drawText(r, flags, m_caption);
}

} // namespace vantor::instruments
