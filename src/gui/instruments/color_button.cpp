#include "color_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "bevel.h"
#include "theme.h"

namespace vantor::instruments {

namespace {

constexpr int bevelWidth = 2;
constexpr int padding = 6;

} // namespace

ColorButton::ColorButton(QWidget *parent)
    : QWidget(parent)
    , m_color(Theme::standard().face())
    , m_textColor(Theme::standard().color("clWhite"))
{
}

void ColorButton::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    update();
}

void ColorButton::setLines(const QStringList &lines)
{
    if (lines == m_lines)
        return;
    m_lines = lines;
    updateGeometry();
    update();
}

void ColorButton::setTextColor(const QColor &c)
{
    if (c == m_textColor)
        return;
    m_textColor = c;
    update();
}

QSize ColorButton::sizeHint() const
{
    const QFontMetrics fm(font());
    int w = 0;
    for (const QString &line : m_lines)
        w = qMax(w, fm.horizontalAdvance(line));
    const int lines = qMax<int>(1, static_cast<int>(m_lines.size()));
    const QSize text(
        w + 2 * (bevelWidth + padding), lines * fm.height() + 2 * (bevelWidth + padding));
    return text.expandedTo(minimumSizeHint());
}

QSize ColorButton::minimumSizeHint() const
{
    const int t = Theme::standard().touchMinimum();
    return { 2 * t, t };
}

void ColorButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    update();
}

void ColorButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void ColorButton::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    p.fillRect(rect(), m_color);
    p.setPen(theme.darkShadow());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QRect inner = paintBevel(p, rect().adjusted(1, 1, -1, -1),
        m_pressed ? BevelKind::Lowered : BevelKind::Raised, bevelWidth, theme);
    if (m_pressed)
        inner.translate(1, 1);
    const QString text = m_lines.join(QLatin1Char('\n'));
    const int flags = Qt::AlignCenter;
    if (isEnabled()) {
        p.setPen(m_textColor);
        p.drawText(inner, flags, text);
    } else {
        paintEmbossedText(p, inner, flags, text, theme);
    }
}

} // namespace vantor::instruments
