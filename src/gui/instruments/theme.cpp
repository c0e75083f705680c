#include "theme.h"

#include <cstring>

namespace vantor::instruments {

namespace {

struct NamedColor
{
    const char *name;
    QRgb rgb;
};

// The system colours take the values of the classic desktop the station was laid out on.
constexpr NamedColor stationColors[] = {
    {"clBlack", 0x000000},         {"clMaroon", 0x800000},        {"clGreen", 0x008000},
    {"clOlive", 0x808000},         {"clNavy", 0x000080},          {"clPurple", 0x800080},
    {"clTeal", 0x008080},          {"clGray", 0x808080},          {"clSilver", 0xC0C0C0},
    {"clRed", 0xFF0000},           {"clLime", 0x00FF00},          {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},          {"clFuchsia", 0xFF00FF},       {"clAqua", 0x00FFFF},
    {"clWhite", 0xFFFFFF},         {"clMoneyGreen", 0xC0DCC0},    {"clSkyBlue", 0xA6CAF0},
    {"clMenuHighlight", 0x3399FF}, {"clActiveCaption", 0x99B4D1}, {"clDarkGreen", 0x003E00},
};

} // namespace

const Theme &Theme::standard()
{
    static const Theme theme;
    return theme;
}

QColor Theme::color(const char *stationName) const
{
    for (const NamedColor &c : stationColors) {
        if (std::strcmp(c.name, stationName) == 0)
            return QColor::fromRgb(c.rgb);
    }
    return {};
}

QColor Theme::unlit(const QColor &lit) const
{
    // A dark lamp keeps a trace of its hue so that red and green lamps stay apart.
    return QColor::fromRgbF(lit.redF() * 0.25f, lit.greenF() * 0.25f, lit.blueF() * 0.25f);
}

QFont Theme::font(int pixelSize, bool bold) const
{
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace vantor::instruments
