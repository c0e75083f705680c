#pragma once

#include <QColor>

#include "touch_target.h"

namespace vantor::instruments {

// A classic push button: a coloured face with a raised bevel that sinks while it is held,
// and a centred caption that may run over several lines.
class PushButton : public TouchTarget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)

public:
    explicit PushButton(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &c);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QColor m_color;
    QColor m_textColor;
};

} // namespace vantor::instruments
