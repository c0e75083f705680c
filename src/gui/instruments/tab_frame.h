#pragma once

#include <QStringList>
#include <QWidget>

namespace vantor::instruments {

// Tab headers over a framed page area. It only paints: a touch on a header emits
// tabClicked(), the owner of the state sets `currentIndex`, and the owner puts the pages
// into pageRect().
class TabFrame : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList captions READ captions WRITE setCaptions)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex)
    Q_PROPERTY(int tabHeight READ tabHeight WRITE setTabHeight)

public:
    explicit TabFrame(QWidget *parent = nullptr);

    QStringList captions() const { return m_captions; }
    void setCaptions(const QStringList &captions);
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    int tabHeight() const { return m_tabHeight; }
    void setTabHeight(int px);

    QRect tabRect(int index) const;
    int tabAt(const QPoint &pos) const;
    QRect pageRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QStringList m_captions;
    int m_current = 0;
    int m_tabHeight = 24;
};

} // namespace vantor::instruments
