/*
 * Declares a spring-return rocker whose two halves each act as a push button and emit upClicked()
 * or downClicked(). m_pressed records which half, if any, is held down and starts at None.
 * halfAt() maps a point to a half, and face() gives the rocker's face rectangle.
 */
#pragma once

#include <QColor>
#include <QWidget>

namespace vantor::instruments {

// A spring-return rocker: its upper and lower halves are two push buttons.
class Rocker3Way : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)

public:
    explicit Rocker3Way(QWidget *parent = nullptr);

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &c);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void upClicked();
    void downClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Half { None, Up, Down };
    Half halfAt(const QPoint &pos) const;
    QRect face() const;

    QColor m_background;
    Half m_pressed = Half::None;
};

} // namespace vantor::instruments
