#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantor::console {

// What the trends draw, once per plant second.
struct TrendSample
{
    std::int64_t sessionMs = 0;
    int weight = 0;
    int ovenTemperature = 0;
    // The oven's set point at the speed step it runs.
    int setPoint = 0;
    int speedStep = 0;
};

// The trends of the whole session in bounded memory: at most one sample per `spacing`
// of session time; when full, every other sample goes and the spacing doubles, so that a
// long session keeps its whole length at a coarser grain.
class TrendBuffer
{
public:
    explicit TrendBuffer(std::size_t capacity, std::int64_t spacingMs = 1000);

    // False when the sample falls within the spacing of the last one kept. A sample from
    // before the last one (the session taken back) starts the trends again from it.
    bool add(const TrendSample &sample);
    const std::vector<TrendSample> &samples() const { return m_samples; }
    std::int64_t spacingMs() const { return m_spacingMs; }
    // Grows whenever samples are dropped or the trends start again: a reader that has a
    // copy fetches the whole buffer anew.
    std::uint64_t generation() const { return m_generation; }

private:
    void thin();

    std::size_t m_capacity;
    std::int64_t m_spacingMs;
    std::vector<TrendSample> m_samples;
    std::uint64_t m_generation = 0;
};

} // namespace vantor::console
