/*
 * Paints a mode switch: a bevelled plate that is raised or lowered, a coloured indicator strip
 * near its top, and a word-wrapped caption below. The plate is lowered while active or while a
 * finger holds it. The strip is lit only while active. Colour and state setters only repaint. The
 * caption and the four metric setters also refresh the size hints, since both hints use them.
 */
#include "switch_led.h"

#include <QPainter>

#include "bevel.h"
#include "theme.h"

namespace vantor::instruments {

SwitchLed::SwitchLed(QWidget *parent)
    : TouchTarget(parent)
    , m_activeColor(Theme::standard().color("clLime"))
    , m_background(Theme::standard().face())
{
}

void SwitchLed::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    update();
}

void SwitchLed::setCaption(const QString &text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    updateGeometry();
    update();
}

void SwitchLed::setActiveColor(const QColor &c)
{
    if (c == m_activeColor)
        return;
    m_activeColor = c;
    update();
}

void SwitchLed::setBackgroundColor(const QColor &c)
{
    if (c == m_background)
        return;
    m_background = c;
    update();
}

void SwitchLed::setMetric(int &field, int px)
{
    // Shared by the four metric setters. Negative values are clamped to 0.
    px = qMax(px, 0);
    if (px == field)
        return;
    field = px;
    updateGeometry();
    update();
}

QSize SwitchLed::sizeHint() const
{
    const QFontMetrics fm(font());
    // For example, a 60 px caption with border 3 and caption margin 5 gives 84, which is kept
    // because it exceeds the touch floor of 72.
    const int w = fm.horizontalAdvance(m_caption) + 2 * (m_border + m_captionMargin + 4);
    const int h
        = 2 * m_border + m_indicatorMargin + m_indicatorHeight + 2 * m_captionMargin + fm.height();
    return {qMax(w, 3 * Theme::standard().touchMinimum()), h};
}

QSize SwitchLed::minimumSizeHint() const
{
    const int t = Theme::standard().touchMinimum();
    // Two touch targets wide. Height is at least one touch target, or enough for the border, half
    // the strip and one text line.
    return {2 * t, qMax(t, 2 * m_border + m_indicatorHeight / 2 + QFontMetrics(font()).height())};
}

void SwitchLed::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    p.fillRect(rect(), m_background);
    // Holding a finger on the plate shows it pushed in before the owner answers.
    const bool down = m_active || isPressed();
    const QRect inner
        = paintBevel(p, rect(), down ? BevelKind::Lowered : BevelKind::Raised, m_border, theme);

    const QRect strip(inner.left() + m_indicatorMargin, inner.top() + m_indicatorMargin,
                      inner.width() - 2 * m_indicatorMargin, m_indicatorHeight);
    p.fillRect(strip, m_active ? m_activeColor : theme.unlit(m_activeColor));
    // The strip's bevel is drawn one pixel outside it, so the colour fill stays whole.
    paintBevel(p, strip.adjusted(-1, -1, 1, 1), BevelKind::Lowered, 1, theme);

    // The caption fills the space from just under the strip to the bottom of the plate's inner
    // area.
    const QRect text(inner.left() + m_captionMargin, strip.bottom() + 1,
                     inner.width() - 2 * m_captionMargin, inner.bottom() - strip.bottom());
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    if (isEnabled()) {
        p.setPen(theme.text());
        p.drawText(text, flags, m_caption);
    } else {
        // When disabled, the caption is drawn embossed instead of with the text pen.
        paintEmbossedText(p, text, flags, m_caption, theme);
    }
}

} // namespace vantor::instruments
