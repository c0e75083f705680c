/*
 * Collects the plant time that jumps skipped and takes its overlap out of any interval.
 */
#include "skipped_time.h"

#include "session/input.h"

#include <algorithm>

namespace vantor {

SkippedTime::SkippedTime(const std::vector<InputLine> &inputs)
{
    for (const InputLine &line : inputs) {
        const auto input = parsedInput(line.line);
        // A jump of A ms journaled at T covers T−A to T; a jump of 0 ms or less adds no span.
        if (input && input->kind == Input::Kind::jump && input->ms > 0)
            m_spans.emplace_back(line.ms - input->ms, line.ms);
    }
}

std::int64_t SkippedTime::traineeMs(std::int64_t fromMs, std::int64_t toMs) const
{
    std::int64_t skipped = 0;
    // With a span of 5000..65000, the interval 0..70000 gives 70000 − 60000 = 10000.
    for (const auto &[from, to] : m_spans)
        skipped += std::max<std::int64_t>(0, std::min(to, toMs) - std::max(from, fromMs));
    return std::max<std::int64_t>(0, toMs - fromMs - skipped);
}

} // namespace vantor
