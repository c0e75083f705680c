#pragma once

#include <QRect>

class QPainter;

namespace vantor::instruments {

class Theme;

enum class BevelKind { None, Raised, Lowered };

// Paints a classic desktop bevel `width` pixels wide along the inside of `rect` and
// returns what is left inside it.
QRect paintBevel(QPainter &p, const QRect &rect, BevelKind kind, int width, const Theme &theme);

// Paints text with a one-pixel emboss, the way disabled captions look.
void paintEmbossedText(QPainter &p, const QRect &rect, int flags, const QString &text,
                       const Theme &theme);

} // namespace vantor::instruments
