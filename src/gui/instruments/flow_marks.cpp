/*
 * Lays out evenly spaced mark centres along a tube for a given phase and direction.
 */
#include "flow_marks.h"

#include <algorithm>

namespace vantor::instruments {

FlowMarks::FlowMarks(int length, int markSize)
    : m_length(std::max(length, 0))
    , m_size(std::max(markSize, 1))
    , m_pitch(2 * m_size)
{
}

std::vector<int> FlowMarks::centres(int phase, Direction direction) const
{
    std::vector<int> out;
    const int half = m_size / 2;
    // Keeps a negative phase in range: size 4, pitch 8, phase -3 gives 5, plus half of 4, a first
    // centre at 7.
    const int first = (phase % m_pitch + m_pitch) % m_pitch + half;
    // A mark is kept only while its far edge stays within the tube.
    for (int c = first; c + (m_size - half) <= m_length; c += m_pitch)
        out.push_back(direction == Direction::Forward ? c : m_length - c);
    if (direction == Direction::Backward)
        std::reverse(out.begin(), out.end());
    return out;
}

} // namespace vantor::instruments
