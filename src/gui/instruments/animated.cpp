/*
 * Runs a QBasicTimer that calls advanceAnimation() on each tick, but only while the instrument is
 * marked moving and is shown. setMoving, showEvent and hideEvent all pass through follow(), which
 * starts or stops the timer from those two conditions. updateUncovered lets a subclass repaint a
 * frame without touching what is painted above it.
 */
#include "animated.h"

#include <QRegion>
#include <QTimerEvent>

namespace vantor::instruments {

Animated::Animated(int intervalMs, QWidget *parent)
    : QWidget(parent)
    , m_intervalMs(intervalMs)
{
}

bool Animated::setMoving(bool on)
{
    if (on == m_moving)
        return false;
    m_moving = on;
    follow(isVisible());
    return true;
}

void Animated::setInterval(int ms)
{
    if (ms == m_intervalMs)
        return;
    m_intervalMs = ms;
    // Restarting an active QBasicTimer replaces its interval; a stopped timer takes the new
    // interval when follow() next starts it.
    if (m_timer.isActive())
        m_timer.start(m_intervalMs, this);
}

void Animated::updateUncovered()
{
    QRegion uncovered(rect());
    if (QWidget *parent = parentWidget()) {
        const QObjectList &siblings = parent->children();
        // Children after this one in the parent's list are painted above it, so only they can
        // cover it.
        for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size(); ++i) {
            auto *above = qobject_cast<QWidget *>(siblings[i]);
            if (above && above->isVisible())
                uncovered -= above->geometry().translated(-pos());
        }
    }
    update(uncovered);
}

void Animated::showEvent(QShowEvent *)
{
    follow(true);
}

void Animated::hideEvent(QHideEvent *)
{
    follow(false);
}

void Animated::follow(bool shown)
{
    if (m_moving && shown) {
        if (!m_timer.isActive())
            m_timer.start(m_intervalMs, this);
    } else {
        m_timer.stop();
    }
}

void Animated::timerEvent(QTimerEvent *event)
{
    // Ticks from any other timer go to QWidget unchanged.
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    advanceAnimation();
}

} // namespace vantor::instruments
