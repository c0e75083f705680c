/*
 * Paints a button as a filled face with a dark one-pixel border and a bevel that is raised or
 * lowered by the pressed state. The caption sits inside the bevel. It moves one pixel down and
 * right while the button is pressed, and is drawn embossed when the button is disabled.
 */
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
    : Captioned(Theme::standard().face(), Theme::standard().text(), parent)
{
}

QSize PushButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const QSize text = fm.size(0, caption().isEmpty() ? QStringLiteral(" ") : caption());
    // Each side holds the border, the bevel and the padding, so 2 × (1 + 2 + 6) = 18 pixels are
    // added to each dimension. An empty caption is measured as one space, so the height still fits
    // a line of text.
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
    p.fillRect(rect(), color());
    p.setPen(theme.darkShadow());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const bool down = isPressed();
    QRect inner = paintBevel(p, rect().adjusted(1, 1, -1, -1),
                             down ? BevelKind::Lowered : BevelKind::Raised, bevelWidth, theme);
    if (down)
        inner.translate(1, 1);
    const int flags = static_cast<int>(alignment().toInt());
    if (isEnabled()) {
        p.setPen(textColor());
        p.drawText(inner, flags, caption());
    } else {
        paintEmbossedText(p, inner, flags, caption(), theme);
    }
}

} // namespace vantor::instruments
