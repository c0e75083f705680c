/*
 * Declares the pipe widget, an Animated subclass whose flowOn and flowIntervalMs properties map
 * onto the base class's moving state and timer interval. The other properties set the tube and
 * mark colours, the mark shape and size, the direction of travel and whether marks show while
 * stopped. m_phase carries the animation position from one tick to the next.
 */
#pragma once

#include <QColor>

#include "animated.h"

namespace vantor::instruments {

// A horizontal tube with flow marks that move along it while the flow is on.
class Pipe : public Animated
{
    Q_OBJECT
    Q_PROPERTY(QColor tubeColor READ tubeColor WRITE setTubeColor)
    Q_PROPERTY(bool flowOn READ isFlowOn WRITE setFlowOn)
    Q_PROPERTY(QColor flowColor READ flowColor WRITE setFlowColor)
    Q_PROPERTY(MarkShape markShape READ markShape WRITE setMarkShape)
    Q_PROPERTY(int markSize READ markSize WRITE setMarkSize)
    Q_PROPERTY(int flowIntervalMs READ flowIntervalMs WRITE setFlowIntervalMs)
    Q_PROPERTY(Direction direction READ direction WRITE setDirection)
    Q_PROPERTY(bool marksWhenOff READ marksWhenOff WRITE setMarksWhenOff)

public:
    enum class MarkShape { Circle, Triangle };
    Q_ENUM(MarkShape)
    enum class Direction { LeftToRight, RightToLeft };
    Q_ENUM(Direction)

    explicit Pipe(QWidget *parent = nullptr);

    QColor tubeColor() const { return m_tubeColor; }
    void setTubeColor(const QColor &c);
    bool isFlowOn() const { return isMoving(); }
    void setFlowOn(bool on);
    QColor flowColor() const { return m_flowColor; }
    void setFlowColor(const QColor &c);
    MarkShape markShape() const { return m_markShape; }
    void setMarkShape(MarkShape s);
    int markSize() const { return m_markSize; }
    void setMarkSize(int px);
    int flowIntervalMs() const { return interval(); }
    void setFlowIntervalMs(int ms);
    Direction direction() const { return m_direction; }
    void setDirection(Direction d);
    bool marksWhenOff() const { return m_marksWhenOff; }
    void setMarksWhenOff(bool on);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void advanceAnimation() override;

private:
    int markLength() const;

    QColor m_tubeColor;
    QColor m_flowColor;
    MarkShape m_markShape = MarkShape::Triangle;
    // Pixel size of each mark, never below 2; it also sets the size hints. For example, 12 gives a
    // preferred size of 96×22 and a minimum of 24×16.
    int m_markSize = 12;
    Direction m_direction = Direction::LeftToRight;
    bool m_marksWhenOff = false;
    // Reset to zero when the mark size changes, because a phase worked out for one mark length
    // need not fit another.
    int m_phase = 0;
};

} // namespace vantor::instruments
