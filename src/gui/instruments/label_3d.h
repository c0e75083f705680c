#pragma once

#include "captioned.h"

namespace vantor::instruments {

// Text with a relief: raised, sunk, casting a shadow of its own colour, or flat. Its surface
// is clear unless it is given a colour.
class Label3D : public Captioned
{
    Q_OBJECT
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor)
    Q_PROPERTY(Relief relief READ relief WRITE setRelief)

public:
    enum class Relief { Raised, Sunken, Shadow, Flat };
    Q_ENUM(Relief)

    explicit Label3D(QWidget *parent = nullptr);

    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &c);
    Relief relief() const { return m_relief; }
    void setRelief(Relief r);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_shadowColor;
    Relief m_relief = Relief::Raised;
};

} // namespace vantor::instruments
