/*
 * Draws the caption at the pixel size that TextFit settles on for the width inside the bevels,
 * starting from the font's own size and going no lower than minimumPixelSize, then shifts the text
 * by TextFit's offset.
 */
#include "entry_field.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include "text_fit.h"

namespace vantor::instruments {

EntryField::EntryField(QWidget *parent)
    : BevelPanel(parent)
{
}

void EntryField::setMinimumPixelSize(int px)
{
    px = qMax(px, 1);
    if (px == m_minimumPixelSize)
        return;
    m_minimumPixelSize = px;
    update();
}

void EntryField::paintCaption(QPainter &p, const QRect &inside) const
{
    QFont shown = font();
    // A font set in points reports pixelSize -1, so QFontInfo supplies the pixel size actually
    // used.
    const int nominal = shown.pixelSize() > 0 ? shown.pixelSize() : QFontInfo(shown).pixelSize();
    const TextFit fit(
        [&](int px) {
            shown.setPixelSize(px);
            return QFontMetrics(shown).horizontalAdvance(caption());
        },
        inside.width(), nominal, m_minimumPixelSize);
    shown.setPixelSize(fit.pixelSize());
    p.setFont(shown);
    p.setPen(textColor());
    // A slid text must not run over the bevels.
    p.setClipRect(inside);
    Qt::Alignment align = alignment();
    // A negative offset draws the text from left of the field, so it is left-aligned whatever the
    // alignment says.
    if (fit.offset() < 0)
        align = (align & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
    const QRect at = inside.adjusted(fit.offset(), 0, 0, 0);
    p.drawText(at, static_cast<int>(align.toInt()), caption());
}

} // namespace vantor::instruments
