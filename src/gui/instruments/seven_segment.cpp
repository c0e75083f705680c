/*
 * Draws a row of seven-segment cells. Each setter returns early when nothing changes. Setters that
 * change the cell count, thickness or spacing go through changeLayout() to refresh the size hints
 * as well as repaint. paintEvent divides the widget evenly into cellCount() cells, asks
 * displayMasks() for one mask per cell, and draws all seven segment polygons in every cell: lit
 * ones in the segment colour and the rest in the theme's unlit shade.
 */
#include "seven_segment.h"

#include <QPainter>

#include "segment_mask.h"
#include "theme.h"

namespace vantor::instruments {

namespace {

// Empty border, in pixels, kept around all cells on every side.
constexpr int margin = 3;

// The seven bars of one cell, each a hexagon `t` thick with a small gap at the joints.
QPolygonF segmentShape(SegmentMask::Segment s, const QRectF &cell, qreal t)
{
    // The joint gap is a fifth of the thickness but never under half a pixel.
    const qreal gap = qMax<qreal>(0.5, t / 5);
    const qreal l = cell.left(), r = cell.right(), top = cell.top(), bottom = cell.bottom();
    const qreal mid = (top + bottom) / 2;
    const qreal h = t / 2;
    // A horizontal bar centred on y, pointed at both ends and shortened by the gap at each end.
    auto across = [&](qreal y) {
        return QPolygonF({{l + gap, y},
                          {l + h + gap, y - h},
                          {r - h - gap, y - h},
                          {r - gap, y},
                          {r - h - gap, y + h},
                          {l + h + gap, y + h}});
    };
    // A vertical bar centred on x, running from y0 to y1 and pointed at both ends.
    auto down = [&](qreal x, qreal y0, qreal y1) {
        return QPolygonF({{x, y0 + gap},
                          {x + h, y0 + h + gap},
                          {x + h, y1 - h - gap},
                          {x, y1 - gap},
                          {x - h, y1 - h - gap},
                          {x - h, y0 + h + gap}});
    };
    switch (s) {
    case SegmentMask::A:
        // Outer bars are centred half a thickness inside the cell, so their outer edge lies on the
        // cell edge.
        return across(top + h);
    case SegmentMask::G:
        return across(mid);
    case SegmentMask::D:
        return across(bottom - h);
    case SegmentMask::F:
        return down(l + h, top + h, mid);
    case SegmentMask::B:
        return down(r - h, top + h, mid);
    case SegmentMask::E:
        return down(l + h, mid, bottom - h);
    case SegmentMask::C:
        return down(r - h, mid, bottom - h);
    }
    // Any value other than the seven segments gives an empty polygon.
    return {};
}

} // namespace

SevenSegment::SevenSegment(QWidget *parent)
    : QWidget(parent)
    , m_segmentColor(Theme::standard().color("clWhite"))
    , m_background(Theme::standard().displayBackground())
{
}

void SevenSegment::setValue(int v)
{
    if (v == m_value)
        return;
    m_value = v;
    // A powered-off display shows nothing, so a new value needs no repaint until power returns.
    if (!m_powerOff)
        update();
}

void SevenSegment::setPowerOff(bool off)
{
    if (off == m_powerOff)
        return;
    m_powerOff = off;
    update();
}

void SevenSegment::setDigits(int n)
{
    // The digit count is clamped to 1 through 12, so the display always has at least one digit
    // cell.
    n = qBound(1, n, 12);
    if (n == m_digits)
        return;
    m_digits = n;
    changeLayout();
}

void SevenSegment::setShowSign(bool on)
{
    if (on == m_showSign)
        return;
    m_showSign = on;
    changeLayout();
}

void SevenSegment::setSegmentColor(const QColor &c)
{
    if (c == m_segmentColor)
        return;
    m_segmentColor = c;
    update();
}

void SevenSegment::setBackgroundColor(const QColor &c)
{
    if (c == m_background)
        return;
    m_background = c;
    update();
}

void SevenSegment::setSegmentSize(int px)
{
    px = qMax(px, 1);
    if (px == m_segmentSize)
        return;
    m_segmentSize = px;
    changeLayout();
}

void SevenSegment::setSeparation(int px)
{
    px = qMax(px, 0);
    if (px == m_separation)
        return;
    m_separation = px;
    changeLayout();
}

void SevenSegment::changeLayout()
{
    updateGeometry();
    update();
}

QSize SevenSegment::sizeHint() const
{
    // A cell is a little over five segments wide and twice as high as wide.
    const int cellWidth = 5 * m_segmentSize + 6;
    const int n = cellCount();
    // With the defaults (segment size 2, four digits plus a sign, separation 2), the cell width is
    // 16, n is 5, and the hint is 94 by 38.
    return {2 * margin + n * cellWidth + (n - 1) * m_separation, 2 * margin + 2 * cellWidth};
}

QSize SevenSegment::minimumSizeHint() const
{
    const int n = cellCount();
    // Six pixels per cell and twelve pixels of height. With the defaults, this gives 44 by 18.
    return {2 * margin + n * 6 + (n - 1) * m_separation, 2 * margin + 12};
}

void SevenSegment::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    p.fillRect(rect(), m_background);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    const int n = cellCount();
    const QRectF area = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    // Cells share the width left after the separations and take the full height of the area.
    const qreal cellWidth = (area.width() - (n - 1) * m_separation) / n;
    // Thickness follows the segment size but is capped at a quarter of the cell width, so narrow
    // cells keep visible gaps.
    const qreal thickness = qMin<qreal>(1.5 * m_segmentSize, cellWidth / 4);
    const QColor off = theme.unlit(m_segmentColor);
    // This returns exactly cellCount() masks, because m_digits is never below 1. Indexing by i up
    // to n stays in range.
    const std::vector<SegmentMask> cells = displayMasks(m_value, m_digits, m_showSign, m_powerOff);

    static constexpr SegmentMask::Segment all[]
        = {SegmentMask::A, SegmentMask::B, SegmentMask::C, SegmentMask::D,
           SegmentMask::E, SegmentMask::F, SegmentMask::G};
    for (int i = 0; i < n; ++i) {
        const QRectF cell(area.left() + i * (cellWidth + m_separation), area.top(), cellWidth,
                          area.height());
        const SegmentMask mask = cells[static_cast<std::size_t>(i)];
        for (SegmentMask::Segment s : all) {
            // Dark segments are still drawn in the unlit shade, so an unlit or powered-off display
            // shows its outline.
            p.setBrush(mask.has(s) ? m_segmentColor : off);
            p.drawPolygon(segmentShape(s, cell, thickness));
        }
    }
}

} // namespace vantor::instruments
