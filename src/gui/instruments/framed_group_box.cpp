/*
 * Paints a group box: an etched frame whose top runs through the middle of the title line, and the
 * caption on a patch of surface colour that breaks the frame. The title is indented when
 * left-aligned and centred otherwise. An optional shadow copy of the title sits one pixel down and
 * right.
 */
#include "framed_group_box.h"

#include <QPainter>

#include "theme.h"

namespace vantor::instruments {

namespace {

// Where a title at the left starts.
constexpr int titleIndent = 8;

} // namespace

FramedGroupBox::FramedGroupBox(QWidget *parent)
    : Captioned(Theme::standard().face(), Theme::standard().text(), parent)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void FramedGroupBox::setTitleShadow(bool on)
{
    if (on == m_titleShadow)
        return;
    m_titleShadow = on;
    update();
}

QSize FramedGroupBox::sizeHint() const
{
    // At least 200 by 100, larger when the caption needs it.
    return minimumSizeHint().expandedTo({200, 100});
}

QSize FramedGroupBox::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(caption()) + 24, fm.height() + 16};
}

void FramedGroupBox::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    p.fillRect(rect(), color());

    const QFontMetrics fm(font());
    const QString text = caption();
    const int titleWidth = fm.horizontalAdvance(text);
    // Only AlignLeft is tested; any other horizontal alignment centres the title.
    const int titleLeft
        = alignment().testFlag(Qt::AlignLeft) ? titleIndent : (width() - titleWidth) / 2;
    const QRect title(titleLeft, 0, titleWidth, fm.height());
    // The frame runs through the middle of the title line; an etched line is a dark
    // line with a light one beside it.
    const QRect frame = rect().adjusted(1, fm.height() / 2, -2, -2);
    p.setPen(theme.shadow());
    p.drawRect(frame);
    p.setPen(theme.light());
    p.drawRect(frame.translated(1, 1));
    if (text.isEmpty())
        return;

    // Two pixels wider on each side, so the frame stops short of the text.
    p.fillRect(title.adjusted(-2, 0, 2, 0), color());
    if (m_titleShadow) {
        p.setPen(theme.shadow());
        p.drawText(title.translated(1, 1), Qt::AlignCenter, text);
    }
    // A disabled box keeps its shadow but draws the title in the disabled colour.
    p.setPen(isEnabled() ? textColor() : theme.disabledText());
    p.drawText(title, Qt::AlignCenter, text);
}

} // namespace vantor::instruments
