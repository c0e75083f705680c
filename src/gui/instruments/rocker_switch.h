#pragma once

#include <QColor>

#include "touch_target.h"

namespace vantor::instruments {

// A two-position rocker with an indicator lamp in its upper half. A touch does not flip
// it: it emits clicked(), and whoever owns the state sets `active`.
class RockerSwitch : public TouchTarget
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive WRITE setActive)
    Q_PROPERTY(QColor indicatorColor READ indicatorColor WRITE setIndicatorColor)
    // An invalid colour leaves the parent showing through.
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(int borderMargin READ borderMargin WRITE setBorderMargin)

public:
    explicit RockerSwitch(QWidget *parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool on);
    QColor indicatorColor() const { return m_indicator; }
    void setIndicatorColor(const QColor &c);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &c);
    int borderMargin() const { return m_margin; }
    void setBorderMargin(int px);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active = false;
    QColor m_indicator;
    QColor m_background;
    int m_margin = 4;
};

} // namespace vantor::instruments
