#pragma once

#include <QByteArray>
#include <QString>
#include <QUrlQuery>

#include "lang/language.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vantor::console {

// What the console answers to a request of the records: a status, a type and a body, and
// for a download the file name to save it as.
struct RecordsAnswer
{
    int status = 200;
    QByteArray type;
    QByteArray body;
    QByteArray fileName;
    // The review is a page of its own with inline styles; empty: the console's usual policy.
    QByteArray contentPolicy;
};

// The batch records and the event journal of Journal.db in the station's working directory
// `workDir`, and the trainee's review of its sessions, for the paths
//   /records/sessions                     every session, as JSON
//   /records/batches, /records/events     one session's rows, as JSON
//   /records/batches.csv, /records/events.csv   the same as CSV, to download
//   /records/review                       the session's printable review, as HTML, in
//                                         ?lang=ru (the default) or en (by reviewOrder and
//                                         makeReview, not here)
// with the query's session (default: the latest), kind (events), text, from and to
// (seconds of plant time), and abandoned=1 for the rows of the ways the session left by a
// backtrack or a snapshot load too, each with its branch (else the live way's only). Empty for any
// other path. A Journal.db that cannot be read answers 503 with the reason, a session that is not
// there 404, a malformed filter 400. The review is scored by review.rules in `workDir`, or by the
// default rules without one.
// Seconds of plant time as a filter's bound, in milliseconds; empty when not given. False
// when it is no such number.
bool secondsBound(const QUrlQuery &query, const QString &key, std::optional<std::int64_t> &ms);

std::optional<RecordsAnswer> recordsAnswer(const std::string &workDir, const QString &path,
                                           const QUrlQuery &query);

// What a review of a session needs, taken on the panel's thread: the session's journal as it is
// now and the rules. The review itself (a replay) is made from it anywhere, with makeReview.
struct ReviewOrder
{
    std::string sessionDir;
    std::string journal;
    std::string rules;
    std::string rulesName;
    Language lang = Language::ru;
};
bool isReviewPath(const QString &path);
// For the review's path: the order, or the answer when there is nothing to review (a session
// not there, records that cannot be read).
std::variant<ReviewOrder, RecordsAnswer> reviewOrder(const std::string &workDir,
                                                     const QUrlQuery &query);
RecordsAnswer makeReview(const ReviewOrder &order);

} // namespace vantor::console
