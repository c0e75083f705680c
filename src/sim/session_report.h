#pragma once

#include "lang/language.h"
#include "records/review.h"
#include "session_replay.h"

#include <iosfwd>
#include <string>

namespace vantor {

// The one-page printable HTML report of a session: its score and review, its batches,
// pauses and events, and its trends as inline SVG, in `lang`; names, script lines and the
// plant's own texts stay as they are, marked translate="no". Nothing is fetched: it prints alone.
void writeReportHtml(const ReplayedSession &session, const Review &review, Language lang,
                     std::ostream &html);

// A recorded session replayed and reviewed by the rules in `rulesText` (messages name the
// file `rulesName`; a malformed line is named in the review's problems and skipped).
// Throws std::runtime_error when the session cannot be read or replayed.
struct SessionReview
{
    ReplayedSession session;
    Review review;
};
SessionReview reviewRecordedSession(const std::string &sessionDir, const std::string &rulesText,
                                    const std::string &rulesName, Language lang);

// Writes the report of the session in `sessionDir` to `html`. Returns the problem, empty
// when the report was written.
std::string reportSession(const std::string &sessionDir, const std::string &rulesText,
                          const std::string &rulesName, Language lang, std::ostream &html);
// The same for a session whose journal, as it was when the report was asked for, is
// `journalText` (see replaySession).
std::string reportSession(const std::string &sessionDir, const std::string &journalText,
                          const std::string &rulesText, const std::string &rulesName, Language lang,
                          std::ostream &html);

} // namespace vantor
