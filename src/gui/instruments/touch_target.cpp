/*
 * Tracks a left press only while clicked() has a listener. It emits clicked() when the press is
 * released inside the widget's rectangle, and clears the pressed look on any left release that
 * follows its own press.
 */
#include "touch_target.h"

#include <QMetaMethod>
#include <QMouseEvent>

namespace vantor::instruments {

TouchTarget::TouchTarget(QWidget *parent)
    : QWidget(parent)
{
}

void TouchTarget::mousePressEvent(QMouseEvent *event)
{
    // Looked up once and reused for every later press.
    static const QMetaMethod clickedSignal = QMetaMethod::fromSignal(&TouchTarget::clicked);
    if (event->button() != Qt::LeftButton || !isSignalConnected(clickedSignal))
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    update();
}

void TouchTarget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    // A release outside the rectangle clears the press without emitting anything.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace vantor::instruments
