#pragma once

#include <QColor>
#include <QWidget>

namespace vantor::instruments {

// A surface shaded from one colour to another: the bunkers, bins and hoppers of the mimic.
class GradientPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(bool outlined READ isOutlined WRITE setOutlined)

public:
    explicit GradientPanel(QWidget *parent = nullptr);

    QColor startColor() const { return m_start; }
    void setStartColor(const QColor &c) { setColor(m_start, c); }
    QColor endColor() const { return m_end; }
    void setEndColor(const QColor &c) { setColor(m_end, c); }
    // Vertical runs from the top edge down, horizontal from the left edge across.
    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation o);
    bool isOutlined() const { return m_outlined; }
    void setOutlined(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setColor(QColor &field, const QColor &c);

    QColor m_start;
    QColor m_end;
    Qt::Orientation m_orientation = Qt::Vertical;
    bool m_outlined = true;
};

} // namespace vantor::instruments
