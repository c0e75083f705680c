#pragma once

#include <QWidget>

namespace vantor::instruments {

// Anything a finger can press. A press that lifts inside emits clicked(); one that slides
// off first is no touch. The press never changes state: whoever owns the state answers.
// While nothing listens to clicked(), presses go on to the parent, so a panel or a label
// that only decorates never swallows a touch meant for what lies under it.
class TouchTarget : public QWidget
{
    Q_OBJECT

public:
    explicit TouchTarget(QWidget *parent = nullptr);

    // Held down by a finger right now; the instruments show it as pushed in.
    bool isPressed() const { return m_pressed; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace vantor::instruments
