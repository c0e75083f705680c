#pragma once

#include <QJsonObject>

namespace vantor {
class Station;
}

namespace vantor::console {

// The plant at a glance, as the console page shows it: the signal words as named lamps, the
// scale, the batch counters, the doser's and the mixer's phases as the panel names them,
// the oven line, the run state and the recipe, and the malfunctions that are on.
QJsonObject plantState(const Station &station);

} // namespace vantor::console
