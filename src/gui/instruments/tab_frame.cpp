/*
 * Lays out and paints a row of tab headers over a framed page. Header rectangles come from
 * tabRect(), which sums the caption widths plus padding from the left. The current tab is drawn,
 * and hit-tested, grown by lift at the top and sides so it stands out and joins the page. Presses
 * map to an index through tabAt() and are only reported through tabClicked(). Changing
 * currentIndex stays with the owner.
 */
#include "tab_frame.h"

#include <QMouseEvent>
#include <QPainter>

#include "bevel.h"
#include "theme.h"

namespace vantor::instruments {

namespace {

// Width of the bevel around the page, in pixels.
constexpr int frameWidth = 2;
// The current tab stands this much taller and wider than the others.
constexpr int lift = 2;
// Space on each side of a caption inside its header.
constexpr int tabPadding = 8;

} // namespace

TabFrame::TabFrame(QWidget *parent)
    : QWidget(parent)
{
}

void TabFrame::setCaptions(const QStringList &captions)
{
    if (captions == m_captions)
        return;
    m_captions = captions;
    updateGeometry();
    update();
}

void TabFrame::setCurrentIndex(int index)
{
    // The index is stored without a range check. An index matching no caption leaves every header
    // drawn as not current.
    if (index == m_current)
        return;
    m_current = index;
    update();
}

void TabFrame::setTabHeight(int px)
{
    // The floor is the touch minimum less the two lifts: 24 - 4 = 20.
    px = qMax(px, Theme::standard().touchMinimum() - 2 * lift);
    if (px == m_tabHeight)
        return;
    m_tabHeight = px;
    updateGeometry();
    update();
}

QRect TabFrame::tabRect(int index) const
{
    if (index < 0 || index >= m_captions.size())
        return {};
    const QFontMetrics fm(font());
    // Headers start one lift in, so the current tab's widened left edge lands at x = 0.
    int x = lift;
    // For example, with captions 40 and 60 px wide, tab 1 starts at 2 + 56 = 58 and is 76 wide.
    for (int i = 0; i < index; ++i)
        x += fm.horizontalAdvance(m_captions.at(i)) + 2 * tabPadding;
    const int w = fm.horizontalAdvance(m_captions.at(index)) + 2 * tabPadding;
    return {x, lift, w, m_tabHeight};
}

int TabFrame::tabAt(const QPoint &pos) const
{
    for (int i = 0; i < m_captions.size(); ++i) {
        // The current tab is hit-tested at its lifted size, matching how it is drawn.
        const QRect r = i == m_current ? tabRect(i).adjusted(-lift, -lift, lift, 0) : tabRect(i);
        if (r.contains(pos))
            return i;
    }
    return -1;
}

QRect TabFrame::pageRect() const
{
    // The page begins below the headers and is inset by the frame width on every side.
    const int top = lift + m_tabHeight;
    return QRect(0, top, width(), height() - top)
        .adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth);
}

QSize TabFrame::sizeHint() const
{
    // Grows to at least 400 by 300, keeping any larger minimum.
    return minimumSizeHint().expandedTo({400, 300});
}

QSize TabFrame::minimumSizeHint() const
{
    // Wide enough for every header, and never narrower than one header a finger can hit.
    const QRect last = tabRect(static_cast<int>(m_captions.size()) - 1);
    // right() is inclusive, so +1 gives the end, and 2 * lift covers the current tab's widening.
    // With no captions, tabRect returns an invalid rect and the header width is 0.
    const int headers = last.isValid() ? last.right() + 2 * lift + 1 : 0;
    return {qMax(headers, 2 * Theme::standard().touchMinimum()),
            lift + m_tabHeight + 2 * frameWidth + 20};
}

void TabFrame::mousePressEvent(QMouseEvent *event)
{
    // Only a left press selects; other buttons go to QWidget.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const int index = tabAt(event->position().toPoint());
    if (index >= 0)
        emit tabClicked(index);
}

void TabFrame::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    // The page rectangle grown back out by the frame, so the bevel surrounds pageRect().
    const QRect page = pageRect().adjusted(-frameWidth, -frameWidth, frameWidth, frameWidth);
    p.fillRect(page, theme.face());
    paintBevel(p, page, BevelKind::Raised, frameWidth, theme);

    for (int i = 0; i < m_captions.size(); ++i) {
        const bool current = i == m_current;
        // The current tab merges with the page below it.
        const QRect r = current ? tabRect(i).adjusted(-lift, -lift, lift, frameWidth) : tabRect(i);
        p.fillRect(r, theme.face());
        p.setPen(theme.light());
        p.drawLine(r.bottomLeft(), r.topLeft());
        p.drawLine(r.topLeft(), r.topRight());
        p.setPen(theme.shadow());
        p.drawLine(r.topRight(), r.bottomRight());
        if (!current) {
            p.setPen(theme.light());
            // Other tabs get a light line along the page's top edge under them, so only the
            // current tab appears open into the page.
            p.drawLine(r.left(), r.bottom() + 1, r.right(), r.bottom() + 1);
        }
        p.setPen(isEnabled() ? theme.text() : theme.disabledText());
        p.drawText(r, Qt::AlignCenter, m_captions.at(i));
    }
}

} // namespace vantor::instruments
