#pragma once

#include "records_routes.h"

#include <optional>
#include <string>

namespace vantor::console {

// The historian's trends of a session in Journal.db in `workDir`, for the paths
//   /trends/tags    the tags it keeps, as JSON
//   /trends.csv     the scale weight, the oven's temperature and set point and the speed
//                   step (1–7), then the tags of the query's `tags` (comma-separated) as
//                   stored, a row
//                   wherever one of them changes, within the query's from and to (seconds)
// for the query's session, else `runningSession`, else the latest. Empty for other paths.
std::optional<RecordsAnswer> trendsAnswer(const std::string &workDir,
                                          const std::string &runningSession, const QString &path,
                                          const QUrlQuery &query);

} // namespace vantor::console
