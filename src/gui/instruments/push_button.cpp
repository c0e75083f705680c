#include "push_button.h"

#include <QPainter>

#include "bevel.h"
#include "theme.h"

namespace vantor::instruments {

namespace {

constexpr int bevelWidth = 2;
constexpr int padding = 6;

} // namespace

PushButton::PushButton(QWidget *parent)
    : TouchTarget(parent)
    , m_color(Theme::standard().face())
    , m_textColor(Theme::standard().text())
{
}

void PushButton::setCaption(const QString &text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    updateGeometry();
    update();
}

void PushButton::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    update();
}

void PushButton::setTextColor(const QColor &c)
{
    if (c == m_textColor)
        return;
    m_textColor = c;
    update();
}

QSize PushButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const QSize text = fm.size(0, m_caption.isEmpty() ? QStringLiteral(" ") : m_caption);
    const int frame = 2 * (1 + bevelWidth + padding);
    return (text + QSize(frame, frame)).expandedTo(minimumSizeHint());
}

QSize PushButton::minimumSizeHint() const
{
    const int t = Theme::standard().touchMinimum();
    return {2 * t, t};
}

void PushButton::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    p.fillRect(rect(), m_color);
    p.setPen(theme.darkShadow());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const bool down = isPressed();
    QRect inner = paintBevel(p, rect().adjusted(1, 1, -1, -1),
                             down ? BevelKind::Lowered : BevelKind::Raised, bevelWidth, theme);
    if (down)
        inner.translate(1, 1);
    const int flags = Qt::AlignCenter;
    if (isEnabled()) {
        p.setPen(m_textColor);
        p.drawText(inner, flags, m_caption);
    } else {
        paintEmbossedText(p, inner, flags, m_caption, theme);
    }
}

} // namespace vantor::instruments
