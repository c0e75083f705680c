/*
 * Sets a named theme colour for text by default and exposes the caption as lines split and joined
 * on newlines.
 */
#include "color_button.h"

#include "theme.h"

namespace vantor::instruments {

ColorButton::ColorButton(QWidget *parent)
    : PushButton(parent)
{
    setTextColor(Theme::standard().color("clWhite"));
}

QStringList ColorButton::lines() const
{
    // An empty caption gives no lines rather than one empty line.
    return caption().isEmpty() ? QStringList() : caption().split(QLatin1Char('\n'));
}

void ColorButton::setLines(const QStringList &lines)
{
    setCaption(lines.join(QLatin1Char('\n')));
}

} // namespace vantor::instruments
