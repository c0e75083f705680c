/*
 * Declares the segmented bar's properties and state. Most integer settings go through setInt, and
 * the three section colours sit in one array written by setColor. As a result, most property
 * setters repaint only when their value changes. setSegmentSize handles itself because it must
 * also update the geometry.
 */
#pragma once

#include <QColor>
#include <QWidget>

namespace vantor::instruments {

// A vertical bar of lamp segments filling from the bottom, in up to three colour sections.
class LedBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int position READ position WRITE setPosition)
    Q_PROPERTY(int positionMax READ positionMax WRITE setPositionMax)
    Q_PROPERTY(int sectionEnd1 READ sectionEnd1 WRITE setSectionEnd1)
    Q_PROPERTY(int sectionEnd2 READ sectionEnd2 WRITE setSectionEnd2)
    Q_PROPERTY(QColor sectionColor1 READ sectionColor1 WRITE setSectionColor1)
    Q_PROPERTY(QColor sectionColor2 READ sectionColor2 WRITE setSectionColor2)
    Q_PROPERTY(QColor sectionColor3 READ sectionColor3 WRITE setSectionColor3)
    Q_PROPERTY(int segmentSize READ segmentSize WRITE setSegmentSize)
    Q_PROPERTY(int segmentSpacing READ segmentSpacing WRITE setSegmentSpacing)
    Q_PROPERTY(bool showOffSegments READ showOffSegments WRITE setShowOffSegments)

public:
    explicit LedBar(QWidget *parent = nullptr);

    int position() const { return m_position; }
    void setPosition(int p);
    int positionMax() const { return m_max; }
    void setPositionMax(int max);
    int sectionEnd1() const { return m_end1; }
    // Neither section end is clamped or ordered against the other or against positionMax. Whatever
    // value is stored goes straight to BarFill::section.
    void setSectionEnd1(int v) { setInt(m_end1, v); }
    int sectionEnd2() const { return m_end2; }
    void setSectionEnd2(int v) { setInt(m_end2, v); }
    QColor sectionColor1() const { return m_colors[0]; }
    void setSectionColor1(const QColor &c) { setColor(0, c); }
    QColor sectionColor2() const { return m_colors[1]; }
    void setSectionColor2(const QColor &c) { setColor(1, c); }
    QColor sectionColor3() const { return m_colors[2]; }
    void setSectionColor3(const QColor &c) { setColor(2, c); }
    int segmentSize() const { return m_segment; }
    void setSegmentSize(int px);
    int segmentSpacing() const { return m_spacing; }
    void setSegmentSpacing(int px);
    bool showOffSegments() const { return m_showOff; }
    void setShowOffSegments(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setInt(int &field, int v);
    // index picks one of the three slots of m_colors, and the public setters pass only 0, 1 or 2.
    void setColor(int index, const QColor &c);

    int m_position = 0;
    int m_max = 100;
    int m_end1 = 50;
    int m_end2 = 75;
    // Section colours in the order 1, 2, 3; the constructor fills them from three named theme
    // colours.
    QColor m_colors[3];
    // Segment height and gap in pixels; the setters keep these at least 1 and 0. The size hints
    // scale with their sum: 4 + 1 gives a preferred height of 30 × 5 = 150 and a minimum of 20.
    int m_segment = 4;
    int m_spacing = 1;
    bool m_showOff = true;
};

} // namespace vantor::instruments
