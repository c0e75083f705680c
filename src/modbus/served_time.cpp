#include "served_time.h"

#include "server.h"
#include "station.h"

#include <algorithm>
#include <chrono>

namespace vantor::modbus {

void ServedTime::pass(Station &station, long long ms)
{
    using namespace std::chrono;
    const auto begin = steady_clock::now();
    long long passed = 0;
    for (;;) {
        // The station catches up with the real time gone by; the last step ends exactly
        // at the wait's end, whatever the rounding.
        const long long real = duration_cast<milliseconds>(steady_clock::now() - begin).count();
        const long long due = std::min(ms, real * m_speed);
        if (due > passed) {
            station.advance(due - passed);
            passed = due;
        }
        if (passed >= ms)
            return;
        long long ahead = ms - passed;
        if (const auto timer = station.untilNextTimer())
            ahead = std::min<long long>(ahead, *timer);
        // Real milliseconds until then, rounded up, so that the wake-up finds it due.
        m_server.serveFor(milliseconds(std::max(1LL, (ahead + m_speed - 1) / m_speed)));
    }
}

} // namespace vantor::modbus
