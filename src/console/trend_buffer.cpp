#include "trend_buffer.h"

#include <algorithm>

namespace vantor::console {

TrendBuffer::TrendBuffer(std::size_t capacity, std::int64_t spacingMs)
    : m_capacity(std::max<std::size_t>(capacity, 2))
    , m_spacingMs(std::max<std::int64_t>(spacingMs, 1))
{
    m_samples.reserve(m_capacity);
}

bool TrendBuffer::add(const TrendSample &sample)
{
    if (!m_samples.empty()) {
        const std::int64_t last = m_samples.back().sessionMs;
        if (sample.sessionMs < last) {
            // Back in time: what came after that moment is no longer this session's.
            const auto from = std::upper_bound(
                m_samples.begin(), m_samples.end(), sample.sessionMs,
                [](std::int64_t ms, const TrendSample &s) { return ms < s.sessionMs; });
            m_samples.erase(from, m_samples.end());
            ++m_generation;
        } else if (sample.sessionMs - last < m_spacingMs) {
            return false;
        }
    }
    if (m_samples.size() == m_capacity)
        thin();
    m_samples.push_back(sample);
    return true;
}

void TrendBuffer::thin()
{
    // The first sample stays: the trends still begin where the session began.
    std::size_t kept = 1;
    for (std::size_t i = 2; i < m_samples.size(); i += 2)
        m_samples[kept++] = m_samples[i];
    m_samples.resize(kept);
    m_spacingMs *= 2;
    ++m_generation;
}

} // namespace vantor::console
