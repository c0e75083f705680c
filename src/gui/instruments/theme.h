#pragma once

#include <QColor>
#include <QFont>

namespace vantor::instruments {

// Colours, fonts and metrics of every instrument, in one place. The station names its
// colours ("clTeal"); the theme says what RGB they are on this panel.
class Theme
{
public:
    static const Theme &standard();

    // RGB of a station colour name; an unknown name gives an invalid colour.
    QColor color(const char *stationName) const;

    QColor face() const { return color("clSilver"); }
    QColor light() const { return color("clWhite"); }
    QColor shadow() const { return color("clGray"); }
    QColor darkShadow() const { return QColor(64, 64, 64); }
    QColor text() const { return color("clBlack"); }
    QColor disabledText() const { return color("clGray"); }
    QColor displayBackground() const { return color("clBlack"); }
    // The selected row of a list.
    QColor highlight() const { return color("clNavy"); }
    QColor highlightedText() const { return color("clWhite"); }

    // How a lamp, a segment or a bar section of colour `lit` looks while it is dark.
    QColor unlit(const QColor &lit) const;

    // Fonts are named explicitly so that every platform renders the same glyphs.
    QFont font(int pixelSize, bool bold = false) const;

    // Smallest side of anything a finger is meant to hit.
    int touchMinimum() const { return 24; }
    // Period of the motor fan's animation.
    int fanIntervalMs() const { return 40; }
    int fanStepDegrees() const { return 12; }
};

} // namespace vantor::instruments
