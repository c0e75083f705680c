#include "bar_fill.h"

#include <algorithm>

namespace vantor::instruments {

BarFill::BarFill(int positionMax, int lengthPx, int segmentPx, int spacingPx)
    : m_max(std::max(positionMax, 1))
    , m_segment(std::max(segmentPx, 1))
    , m_spacing(std::max(spacingPx, 0))
    ,
    // n segments need n * segment + (n - 1) * spacing pixels.
    m_count(std::max(0, (lengthPx + m_spacing) / (m_segment + m_spacing)))
{
}

int BarFill::litSegments(int position) const
{
    const long long p = std::clamp(position, 0, m_max);
    // Rounded up: the top segment lights as soon as the position enters its range.
    return static_cast<int>((p * m_count + m_max - 1) / m_max);
}

int BarFill::fillLength(int position) const
{
    const int lit = litSegments(position);
    return lit == 0 ? 0 : segmentOffset(lit - 1) + m_segment;
}

int BarFill::section(int index, int sectionEnd1, int sectionEnd2) const
{
    // Compared in whole numbers: top of segment `index` is (index + 1) * max / count.
    const long long top = static_cast<long long>(index + 1) * m_max;
    if (top <= static_cast<long long>(sectionEnd1) * m_count)
        return 0;
    if (top <= static_cast<long long>(sectionEnd2) * m_count)
        return 1;
    return 2;
}

} // namespace vantor::instruments
