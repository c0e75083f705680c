#pragma once

#include <QColor>

#include "touch_target.h"

namespace vantor::instruments {

// Text with a relief: raised, sunk, casting a shadow of its own colour, or flat.
class Label3D : public TouchTarget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor)
    Q_PROPERTY(Relief relief READ relief WRITE setRelief)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)

public:
    enum class Relief { Raised, Sunken, Shadow, Flat };
    Q_ENUM(Relief)

    explicit Label3D(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &text);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &c);
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &c);
    Relief relief() const { return m_relief; }
    void setRelief(Relief r);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QColor m_textColor;
    QColor m_shadowColor;
    Relief m_relief = Relief::Raised;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

} // namespace vantor::instruments
