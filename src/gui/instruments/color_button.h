#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace vantor::instruments {

// A big flat-coloured push button with a caption of several lines.
class ColorButton : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QStringList lines READ lines WRITE setLines)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)

public:
    explicit ColorButton(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    QStringList lines() const { return m_lines; }
    void setLines(const QStringList &lines);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &c);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_color;
    QStringList m_lines;
    QColor m_textColor;
    bool m_pressed = false;
};

} // namespace vantor::instruments
