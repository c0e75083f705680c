/*
 * Looks up a station colour's RGB by its name in the standard theme.
 */
#include "colors.h"

#include "instruments/theme.h"

namespace vantor::gui {

QColor toQColor(Color c)
{
    return instruments::Theme::standard().color(colorName(c));
}

} // namespace vantor::gui
