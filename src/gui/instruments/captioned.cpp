/*
 * Holds the caption, colours and alignment shared by captioned instruments; each setter returns
 * early on an unchanged value. Only a caption change calls updateGeometry, since the caption's
 * text feeds subclasses' size hints.
 */
#include "captioned.h"

namespace vantor::instruments {

Captioned::Captioned(const QColor &color, const QColor &textColor, QWidget *parent)
    : TouchTarget(parent)
    , m_color(color)
    , m_textColor(textColor)
{
}

void Captioned::setCaption(const QString &text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    updateGeometry();
    update();
}

void Captioned::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    update();
}

void Captioned::setTextColor(const QColor &c)
{
    if (c == m_textColor)
        return;
    m_textColor = c;
    update();
}

void Captioned::setAlignment(Qt::Alignment a)
{
    if (a == m_alignment)
        return;
    m_alignment = a;
    update();
}

} // namespace vantor::instruments
