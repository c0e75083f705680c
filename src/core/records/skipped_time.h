#pragma once

#include "review.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace vantor {

// The plant time that the trainer's jumps skipped: the trainee had no moment of it to act
// in. A jump is journaled when it is over ("65000 jump 60": from 5 s to 65 s). Frozen time
// needs nothing here: the plant's clock stands still while the station is frozen.
class SkippedTime
{
public:
    explicit SkippedTime(const std::vector<InputLine> &inputs);
    // The plant time from `fromMs` to `toMs` less what of it was skipped.
    std::int64_t traineeMs(std::int64_t fromMs, std::int64_t toMs) const;

private:
    std::vector<std::pair<std::int64_t, std::int64_t>> m_spans; // from, to
};

} // namespace vantor
