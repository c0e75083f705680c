/*
 * Lowers the pixel size one step at a time until the text fits the available width or the floor is
 * reached, then sets a negative offset equal to whatever still overflows.
 */
#include "text_fit.h"

#include <algorithm>

namespace vantor::instruments {

TextFit::TextFit(const std::function<int(int pixelSize)> &widthAt, int available, int pixelSize,
                 int minimumPixelSize)
    : m_pixelSize(pixelSize)
{
    // The floor never exceeds the starting size, so the font only ever shrinks.
    const int floor = std::min(minimumPixelSize, pixelSize);
    int width = widthAt(m_pixelSize);
    while (width > available && m_pixelSize > floor)
        width = widthAt(--m_pixelSize);
    m_offset = std::min(0, available - width);
}

} // namespace vantor::instruments
