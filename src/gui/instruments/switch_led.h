/*
 * Declares a mode switch built on TouchTarget: a push plate with an indicator strip above a
 * caption. The four metric setters all route through setMetric(), which clamps the value to 0 or
 * more and refreshes the size hints as well as repainting. With the default metrics, the strip
 * starts 13 px below the plate's top edge (3 border plus 10 margin) and is 20 px tall.
 */
#pragma once

#include <QColor>

#include "touch_target.h"

namespace vantor::instruments {

// A mode switch: a push plate with an indicator strip above its caption. A touch emits
// clicked(); the owner of the state sets `active`.
class SwitchLed : public TouchTarget
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive WRITE setActive)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor activeColor READ activeColor WRITE setActiveColor)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(int indicatorHeight READ indicatorHeight WRITE setIndicatorHeight)
    Q_PROPERTY(int indicatorMargin READ indicatorMargin WRITE setIndicatorMargin)
    Q_PROPERTY(int captionMargin READ captionMargin WRITE setCaptionMargin)
    Q_PROPERTY(int borderSize READ borderSize WRITE setBorderSize)

public:
    explicit SwitchLed(QWidget *parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool on);
    QString caption() const { return m_caption; }
    void setCaption(const QString &text);
    QColor activeColor() const { return m_activeColor; }
    void setActiveColor(const QColor &c);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &c);
    int indicatorHeight() const { return m_indicatorHeight; }
    void setIndicatorHeight(int px) { setMetric(m_indicatorHeight, px); }
    int indicatorMargin() const { return m_indicatorMargin; }
    void setIndicatorMargin(int px) { setMetric(m_indicatorMargin, px); }
    int captionMargin() const { return m_captionMargin; }
    void setCaptionMargin(int px) { setMetric(m_captionMargin, px); }
    int borderSize() const { return m_border; }
    void setBorderSize(int px) { setMetric(m_border, px); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Stores a clamped pixel metric into the given member, then refreshes the geometry and
    // repaints. It is used only by the inline metric setters.
    void setMetric(int &field, int px);

    bool m_active = false;
    QString m_caption;
    QColor m_activeColor;
    QColor m_background;
    // Default strip height, in pixels.
    int m_indicatorHeight = 20;
    int m_indicatorMargin = 10;
    int m_captionMargin = 5;
    // Bevel depth of the plate, in pixels.
    int m_border = 3;
};

} // namespace vantor::instruments
