#pragma once

#include <string>
#include <vector>

namespace vantor {

struct BatchDisplayControls;
struct LiveRun;
struct RunField;
class Panel;
class SevenSegmentControl;

// The run's figures on the mimic. The displays only show the batch state; the rules never
// read them back.
class BatchDisplay
{
public:
    explicit BatchDisplay(BatchDisplayControls &controls);

    // After every event: the stored run's fields that have a display, then the counters,
    // the scale total and the mixer's load.
    void show(const LiveRun &live);

private:
    struct Shown
    {
        const RunField *field;
        SevenSegmentControl *number;
        Panel *text;
    };

    BatchDisplayControls &m_c;
    std::vector<Shown> m_shown;
};

} // namespace vantor
