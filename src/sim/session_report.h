#pragma once

#include "records/review.h"
#include "session_replay.h"

#include <iosfwd>
#include <string>

namespace vantor {

// The one-page printable HTML report of a session: its score and review, its batches,
// pauses and events, and its trends as inline SVG. Nothing is fetched: it prints alone.
void writeReportHtml(const ReplayedSession &session, const Review &review, std::ostream &html);

// Replays the session in `sessionDir`, reviews it by the rules in `rulesText` (messages
// name the file `rulesName`) and writes its report to `html`. Returns the problem, empty
// when the report was written; a malformed rules line is reported on the page and skipped.
std::string reportSession(const std::string &sessionDir, const std::string &rulesText,
                          const std::string &rulesName, std::ostream &html);

} // namespace vantor
