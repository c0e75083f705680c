#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace vantor::instruments {

// An instrument with a presentation animation of its own (flow marks, a fan). It runs
// only while the instrument's state says it moves and the instrument can be seen.
class Animated : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool animating READ isAnimating)

public:
    bool isAnimating() const { return m_timer.isActive(); }

protected:
    Animated(int intervalMs, QWidget *parent);

    bool isMoving() const { return m_moving; }
    // False when the state did not change.
    bool setMoving(bool on);
    int interval() const { return m_intervalMs; }
    void setInterval(int ms);
    // One frame further.
    virtual void advanceAnimation() = 0;
    // Repaints the part of the instrument that no sibling above it covers, so that a frame
    // of the animation repaints nothing but the instrument.
    void updateUncovered();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void follow(bool shown);

    bool m_moving = false;
    int m_intervalMs;
    QBasicTimer m_timer;
};

} // namespace vantor::instruments
