#pragma once

#include <cstdint>
#include <vector>

namespace vantor::instruments {

// The lit segments of one seven-segment cell: a top, b top right, c bottom right,
// d bottom, e bottom left, f top left, g middle.
class SegmentMask
{
public:
    enum Segment : std::uint8_t { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

    constexpr SegmentMask() = default;
    constexpr explicit SegmentMask(std::uint8_t bits)
        : m_bits(bits)
    {
    }

    static SegmentMask digit(int d);
    static constexpr SegmentMask minus() { return SegmentMask(G); }
    static constexpr SegmentMask blank() { return SegmentMask(); }

    constexpr bool has(Segment s) const { return (m_bits & s) != 0; }
    constexpr std::uint8_t bits() const { return m_bits; }
    friend constexpr bool operator==(SegmentMask, SegmentMask) = default;

private:
    std::uint8_t m_bits = 0;
};

// What a display of `digits` digits (plus a sign cell in front when `showSign`) shows for
// `value`, cell by cell from the left. Numbers are right-aligned without leading zeros;
// a display without a sign cell spends a digit cell on the minus. A value that does not
// fit shows a dash in every digit cell, and a powered-off display is blank.
std::vector<SegmentMask> displayMasks(int value, int digits, bool showSign, bool powerOff);

} // namespace vantor::instruments
