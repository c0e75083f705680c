#pragma once

#include <QColor>

#include "touch_target.h"

namespace vantor::instruments {

// What panels, buttons, labels and group boxes share: a surface colour, a caption, the
// caption's colour and where the caption sits. An invalid surface colour lets the parent
// show through.
class Captioned : public TouchTarget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)

public:
    QString caption() const { return m_caption; }
    void setCaption(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &c);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a);

protected:
    Captioned(const QColor &color, const QColor &textColor, QWidget *parent);

private:
    QString m_caption;
    QColor m_color;
    QColor m_textColor;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

} // namespace vantor::instruments
