#pragma once

#include <QColor>

#include "controls.h"

namespace vantor::gui {

// The RGB of a station colour on this panel.
QColor toQColor(Color c);

} // namespace vantor::gui
