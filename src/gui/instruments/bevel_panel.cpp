/*
 * Paints a panel filled with its colour, up to two nested bevels of one shared width, and an
 * optional caption in what the bevels leave. Bevel setters go through changeBevel, which asks for
 * a new layout as well as a repaint, because the bevels change clientRect and the size hints. Size
 * hints take the frame as the widget size minus clientRect. paintCaption is virtual so a subclass
 * can draw the caption its own way.
 */
#include "bevel_panel.h"

#include <QPainter>

#include "bevel.h"
#include "theme.h"

namespace vantor::instruments {

namespace {

constexpr int captionPadding = 4;

// Maps the panel's property enum onto the painting enum.
BevelKind kindOf(BevelPanel::Bevel b)
{
    switch (b) {
    case BevelPanel::Bevel::Raised:
        return BevelKind::Raised;
    case BevelPanel::Bevel::Lowered:
        return BevelKind::Lowered;
    case BevelPanel::Bevel::None:
        break;
    }
    return BevelKind::None;
}

} // namespace

BevelPanel::BevelPanel(QWidget *parent)
    : Captioned(Theme::standard().face(), Theme::standard().text(), parent)
{
}

void BevelPanel::changeBevel(Bevel &field, Bevel b)
{
    if (b == field)
        return;
    field = b;
    updateGeometry();
    update();
}

void BevelPanel::setOuterBevel(Bevel b)
{
    changeBevel(m_outer, b);
}

void BevelPanel::setInnerBevel(Bevel b)
{
    changeBevel(m_inner, b);
}

void BevelPanel::setBevelWidth(int px)
{
    px = qMax(px, 0);
    if (px == m_bevelWidth)
        return;
    m_bevelWidth = px;
    updateGeometry();
    update();
}

QRect BevelPanel::clientRect() const
{
    // Each bevel present insets by the full width: outer Raised and inner Lowered at width 2 give
    // an inset of 4 on every side.
    const int bevels = (m_outer != Bevel::None ? 1 : 0) + (m_inner != Bevel::None ? 1 : 0);
    const int inset = bevels * m_bevelWidth;
    return rect().adjusted(inset, inset, -inset, -inset);
}

QSize BevelPanel::sizeHint() const
{
    const QFontMetrics fm(font());
    const QSize frame = size() - clientRect().size();
    // Caption size plus fixed air of 16 by 8 pixels, plus the frame.
    return QSize(fm.horizontalAdvance(caption()) + 16, fm.height() + 8) + frame;
}

QSize BevelPanel::minimumSizeHint() const
{
    return size() - clientRect().size();
}

void BevelPanel::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    p.fillRect(rect(), color());
    QRect r = paintBevel(p, rect(), kindOf(m_outer), m_bevelWidth, theme);
    // The inner bevel is drawn inside what the outer one leaves, so a None outer puts the inner
    // bevel at the edge.
    r = paintBevel(p, r, kindOf(m_inner), m_bevelWidth, theme);
    if (caption().isEmpty())
        return;
    // A caption against an edge keeps a little air from the bevel.
    paintCaption(p, r.adjusted(captionPadding, 0, -captionPadding, 0));
}

void BevelPanel::paintCaption(QPainter &p, const QRect &inside) const
{
    p.setPen(textColor());
    p.drawText(inside, static_cast<int>(alignment().toInt()), caption());
}

} // namespace vantor::instruments
