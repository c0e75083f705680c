/*
 * Declares the lamp widget's properties, its shape enum and its cached rendering state. Each
 * property has a getter that returns one member. The private helpers split painting into three
 * steps: dropping the cache, choosing the colour and building the path. m_cache holds the last
 * rendered image, so a repaint where nothing changed skips rendering.
 */
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace vantor::instruments {

// A lamp: round, diamond or arrow shaped, lit in its active colour or dark.
class Led : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive WRITE setActive)
    Q_PROPERTY(QColor activeColor READ activeColor WRITE setActiveColor)
    // An invalid colour means "the active colour, dark".
    Q_PROPERTY(QColor inactiveColor READ inactiveColor WRITE setInactiveColor)
    Q_PROPERTY(Shape shape READ shape WRITE setShape)

public:
    enum class Shape { Round, Diamond, ArrowLeft, ArrowRight };
    Q_ENUM(Shape)

    explicit Led(QWidget *parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool on);
    QColor activeColor() const { return m_activeColor; }
    void setActiveColor(const QColor &c);
    QColor inactiveColor() const { return m_inactiveColor; }
    void setInactiveColor(const QColor &c);
    Shape shape() const { return m_shape; }
    void setShape(Shape s);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void invalidate();
    QColor shownColor() const;
    void render(QPainter &p, const QRectF &r) const;

    bool m_active = false;
    QColor m_activeColor;
    QColor m_inactiveColor;
    Shape m_shape = Shape::Round;
    // An empty pixmap marks the cache as stale, and paintEvent rebuilds it on the next paint.
    QPixmap m_cache;
};

} // namespace vantor::instruments
