#pragma once

#include <QColor>
#include <QWidget>

namespace vantor::instruments {

// A group box with an etched frame and a title, centred or at the left, optionally with a
// drop shadow.
class FramedGroupBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(bool titleShadow READ titleShadow WRITE setTitleShadow)
    Q_PROPERTY(bool titleCentred READ isTitleCentred WRITE setTitleCentred)

public:
    explicit FramedGroupBox(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    bool titleShadow() const { return m_titleShadow; }
    void setTitleShadow(bool on);
    bool isTitleCentred() const { return m_titleCentred; }
    void setTitleCentred(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QColor m_color;
    bool m_titleShadow = false;
    bool m_titleCentred = true;
};

} // namespace vantor::instruments
