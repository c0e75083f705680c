#pragma once

namespace vantor::instruments {

// Which rows of a list a grid shows when `visible` rows fit: it scrolls only as far as it
// must to keep the current row in view, and never past the end of the list.
class GridRows
{
public:
    explicit GridRows(int visible);

    int visible() const { return m_visible; }
    // The first row shown for `current` (-1: none) of `count` rows, coming from `previousFirst`.
    int firstShown(int current, int count, int previousFirst) const;

private:
    int m_visible;
};

} // namespace vantor::instruments
