/*
 * Picks the first row of a fixed-height window over a list, scrolling just enough to keep the
 * current row in view.
 */
#include "grid_rows.h"

#include <algorithm>

namespace vantor::instruments {

GridRows::GridRows(int visible)
    : m_visible(std::max(visible, 1))
{
}

int GridRows::firstShown(int current, int count, int previousFirst) const
{
    const int lastFirst = std::max(0, count - m_visible);
    int first = std::clamp(previousFirst, 0, lastFirst);
    if (current < 0 || current >= count)
        return first;
    if (current < first)
        first = current;
    else if (current >= first + m_visible)
        first = current - m_visible + 1;
    return first;
}

} // namespace vantor::instruments
