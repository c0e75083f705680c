#include "skipped_time.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vantor {

SkippedTime::SkippedTime(const std::vector<InputLine> &inputs)
{
    const std::string jump = "jump ";
    for (const InputLine &input : inputs) {
        if (input.line.rfind(jump, 0) != 0)
            continue;
        const char *begin = input.line.data() + jump.size();
        const char *end = input.line.data() + input.line.size();
        double seconds = 0;
        const auto [ptr, ec] = std::from_chars(begin, end, seconds);
        if (ec == std::errc() && ptr == end && seconds > 0)
            m_spans.emplace_back(input.ms - std::llround(seconds * 1000), input.ms);
    }
}

std::int64_t SkippedTime::traineeMs(std::int64_t fromMs, std::int64_t toMs) const
{
    std::int64_t skipped = 0;
    for (const auto &[from, to] : m_spans)
        skipped += std::max<std::int64_t>(0, std::min(to, toMs) - std::max(from, fromMs));
    return std::max<std::int64_t>(0, toMs - fromMs - skipped);
}

} // namespace vantor
