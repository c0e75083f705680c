#include "framed_group_box.h"

#include <QPainter>

#include "theme.h"

namespace vantor::instruments {

namespace {

// Where a title at the left starts.
constexpr int titleIndent = 8;

} // namespace

FramedGroupBox::FramedGroupBox(QWidget *parent)
    : QWidget(parent)
    , m_color(Theme::standard().face())
{
}

void FramedGroupBox::setCaption(const QString &text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    updateGeometry();
    update();
}

void FramedGroupBox::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    update();
}

void FramedGroupBox::setTitleShadow(bool on)
{
    if (on == m_titleShadow)
        return;
    m_titleShadow = on;
    update();
}

void FramedGroupBox::setTitleCentred(bool on)
{
    if (on == m_titleCentred)
        return;
    m_titleCentred = on;
    update();
}

QSize FramedGroupBox::sizeHint() const
{
    return minimumSizeHint().expandedTo({200, 100});
}

QSize FramedGroupBox::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_caption) + 24, fm.height() + 16};
}

void FramedGroupBox::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    p.fillRect(rect(), m_color);

    const QFontMetrics fm(font());
    const int titleWidth = fm.horizontalAdvance(m_caption);
    const int titleLeft = m_titleCentred ? (width() - titleWidth) / 2 : titleIndent;
    const QRect title(titleLeft, 0, titleWidth, fm.height());
    // The frame runs through the middle of the title line; an etched line is a dark
    // line with a light one beside it.
    const QRect frame = rect().adjusted(1, fm.height() / 2, -2, -2);
    p.setPen(theme.shadow());
    p.drawRect(frame);
    p.setPen(theme.light());
    p.drawRect(frame.translated(1, 1));
    if (m_caption.isEmpty())
        return;

    p.fillRect(title.adjusted(-2, 0, 2, 0), m_color);
    if (m_titleShadow) {
        p.setPen(theme.shadow());
        p.drawText(title.translated(1, 1), Qt::AlignCenter, m_caption);
    }
    p.setPen(isEnabled() ? theme.text() : theme.disabledText());
    p.drawText(title, Qt::AlignCenter, m_caption);
}

} // namespace vantor::instruments
