#pragma once

#include <vector>

namespace vantor::instruments {

// Where the flow marks of a pipe stand. Marks of `markSize` pixels follow each other at
// twice their size along a tube `length` pixels long; the phase says how far the train has
// moved since the last whole pitch.
class FlowMarks
{
public:
    enum class Direction { Forward, Backward };

    FlowMarks(int length, int markSize);

    int pitch() const { return m_pitch; }
    // How far the marks move on one animation tick.
    int step() const { return m_pitch / 4 > 0 ? m_pitch / 4 : 1; }
    // The phase after one more tick; it wraps at one pitch.
    int nextPhase(int phase) const { return (phase + step()) % m_pitch; }
    // Centres of the marks that lie wholly on the tube, measured from its start edge.
    // Backward flow mirrors the train so that it runs from the far end.
    std::vector<int> centres(int phase, Direction direction) const;

private:
    int m_length;
    int m_size;
    int m_pitch;
};

} // namespace vantor::instruments
