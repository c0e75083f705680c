/*
 * Declares a seven-segment numeric display. Every property setter returns early when nothing
 * changes. The count, thickness and spacing setters also refresh the size hints through
 * changeLayout(), while the value, power and colour setters only repaint. While powerOff is set,
 * every cell is blank whatever the value.
 */
#pragma once

#include <QColor>
#include <QWidget>

namespace vantor::instruments {

// A numeric display of seven-segment digits, with an optional sign cell in front.
class SevenSegment : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(bool powerOff READ isPowerOff WRITE setPowerOff)
    Q_PROPERTY(int digits READ digits WRITE setDigits)
    Q_PROPERTY(bool showSign READ showSign WRITE setShowSign)
    Q_PROPERTY(QColor segmentColor READ segmentColor WRITE setSegmentColor)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    // Thickness of a segment in pixels and the gap between cells.
    Q_PROPERTY(int segmentSize READ segmentSize WRITE setSegmentSize)
    Q_PROPERTY(int separation READ separation WRITE setSeparation)

public:
    explicit SevenSegment(QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int v);
    bool isPowerOff() const { return m_powerOff; }
    void setPowerOff(bool off);
    int digits() const { return m_digits; }
    void setDigits(int n);
    bool showSign() const { return m_showSign; }
    void setShowSign(bool on);
    QColor segmentColor() const { return m_segmentColor; }
    void setSegmentColor(const QColor &c);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &c);
    int segmentSize() const { return m_segmentSize; }
    void setSegmentSize(int px);
    int separation() const { return m_separation; }
    void setSeparation(int px);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // One cell per digit plus a leading sign cell when enabled. This is also the number of masks
    // displayMasks() returns.
    int cellCount() const { return m_digits + (m_showSign ? 1 : 0); }
    void changeLayout();

    int m_value = 0;
    bool m_powerOff = false;
    // With the sign cell on by default, a new display has five cells.
    int m_digits = 4;
    bool m_showSign = true;
    QColor m_segmentColor;
    QColor m_background;
    // Paint draws segments 1.5 times this size thick, capped at a quarter of the cell width.
    int m_segmentSize = 2;
    int m_separation = 2;
};

} // namespace vantor::instruments
