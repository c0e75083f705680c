#pragma once

namespace vantor::instruments {

// How a segmented bar shows a position between 0 and `positionMax`: whole segments
// lit from the start of the bar, each segment coloured by the section its top falls in.
class BarFill
{
public:
    // A bar `lengthPx` long holds segments of `segmentPx` with `spacingPx` between them.
    BarFill(int positionMax, int lengthPx, int segmentPx, int spacingPx);

    int segmentCount() const { return m_count; }
    // Segments lit for `position`; any position above zero lights at least one segment.
    int litSegments(int position) const;
    // Length in pixels from the start of the bar to the far edge of the last lit segment.
    int fillLength(int position) const;
    // Offset of segment `index` from the start of the bar.
    int segmentOffset(int index) const { return index * (m_segment + m_spacing); }
    int segmentLength() const { return m_segment; }
    // 0, 1 or 2: the section whose range holds the top of segment `index`.
    int section(int index, int sectionEnd1, int sectionEnd2) const;

private:
    int m_max;
    int m_segment;
    int m_spacing;
    int m_count;
};

} // namespace vantor::instruments
