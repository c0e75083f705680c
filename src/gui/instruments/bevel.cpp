/*
 * Draws bevels and embossed text using the light, shadow and disabled-text colours of a Theme.
 */
#include "bevel.h"

#include <QPainter>

#include "theme.h"

namespace vantor::instruments {

QRect paintBevel(QPainter &p, const QRect &rect, BevelKind kind, int width, const Theme &theme)
{
    if (kind == BevelKind::None || width <= 0)
        return rect;
    const QColor topLeft = kind == BevelKind::Raised ? theme.light() : theme.shadow();
    const QColor bottomRight = kind == BevelKind::Raised ? theme.shadow() : theme.light();
    QRect r = rect;
    // Each pass draws a one-pixel ring and shrinks r by a pixel per side; a thin rect ends the
    // loop early: width 4 allows two rings (4, then 2, then 0 wide).
    for (int i = 0; i < width && r.width() > 1 && r.height() > 1; ++i) {
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        r.adjust(1, 1, -1, -1);
    }
    // The caller paints its content inside this rect.
    return r;
}

void paintEmbossedText(QPainter &p, const QRect &rect, int flags, const QString &text,
                       const Theme &theme)
{
    p.setPen(theme.light());
    // The light copy, one pixel down and right, shows under the disabled-text copy as the emboss.
    p.drawText(rect.translated(1, 1), flags, text);
    p.setPen(theme.disabledText());
    p.drawText(rect, flags, text);
}

} // namespace vantor::instruments
