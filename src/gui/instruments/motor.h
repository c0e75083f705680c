#pragma once

#include <QColor>

#include "animated.h"

namespace vantor::instruments {

// A motor seen from the fan end: three blades on a round housing, turning while on.
class Motor : public Animated
{
    Q_OBJECT
    Q_PROPERTY(bool fanOn READ isFanOn WRITE setFanOn)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor bladeColor1 READ bladeColor1 WRITE setBladeColor1)
    Q_PROPERTY(QColor bladeColor2 READ bladeColor2 WRITE setBladeColor2)
    Q_PROPERTY(QColor bladeColor3 READ bladeColor3 WRITE setBladeColor3)
    Q_PROPERTY(int angle READ angle)

public:
    explicit Motor(QWidget *parent = nullptr);

    bool isFanOn() const { return isMoving(); }
    void setFanOn(bool on);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &c);
    QColor bladeColor1() const { return m_blades[0]; }
    void setBladeColor1(const QColor &c) { setBladeColor(0, c); }
    QColor bladeColor2() const { return m_blades[1]; }
    void setBladeColor2(const QColor &c) { setBladeColor(1, c); }
    QColor bladeColor3() const { return m_blades[2]; }
    void setBladeColor3(const QColor &c) { setBladeColor(2, c); }
    // Where the fan stands, in degrees; it turns only while the fan is on and seen.
    int angle() const { return m_angle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void advanceAnimation() override;

private:
    void setBladeColor(int index, const QColor &c);

    QColor m_background;
    QColor m_blades[3];
    int m_angle = 0;
};

} // namespace vantor::instruments
