#pragma once

#include "records.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace vantor {

// Journal.db cannot be read; the message names the file and why, for an operator.
class RecordsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads Journal.db, for the console and the report. Opened read-only, so that it may be
// used while the station writes (WAL lets a reader see the last committed rows). A file
// not there yet has no rows (it is made at the first); every call throws RecordsError when
// the file is no readable Journal.db.
class JournalDbReader
{
public:
    explicit JournalDbReader(std::string path);
    ~JournalDbReader();
    JournalDbReader(const JournalDbReader &) = delete;
    JournalDbReader &operator=(const JournalDbReader &) = delete;

    // Every session with records, oldest first.
    std::vector<SessionInfo> sessions() const;
    // The session's batches in the order they ended, and its events in time order.
    std::vector<BatchRecord> batches(const std::string &session,
                                     const RecordFilter &filter = {}) const;
    std::vector<EventRecord> events(const std::string &session,
                                    const RecordFilter &filter = {}) const;

    // The historian's rows of the tags `tags` (all when empty), by tag, then in time order;
    // the filter's times and ways apply, its text and kind do not.
    std::vector<HistorianSample> historian(const std::string &session,
                                           const std::vector<std::string> &tags,
                                           const RecordFilter &filter = {}) const;
    // The tags the historian has for the session, in name order.
    std::vector<std::string> historianTags(const std::string &session) const;

private:
    sqlite3 *db() const; // null while there is no file
    bool hasHistorian() const; // a file of an earlier version has none
    bool branches() const; // the file keeps rows by branch

    std::string m_path;
    mutable sqlite3 *m_db = nullptr;
    mutable std::optional<bool> m_branches;
};

// CSV (RFC 4180: comma-separated, CRLF line ends, a field holding a comma, a quote or a
// line end quoted with its quotes doubled) with a header line. A field that begins with
// =, +, - or @ and is not a number gets a leading apostrophe, so that a spreadsheet shows
// it rather than evaluating it as a formula.
// With `branches`, a last column says each row's branch.
std::string batchesCsv(const std::vector<BatchRecord> &batches, bool branches = false);
std::string eventsCsv(const std::vector<EventRecord> &events, bool branches = false);
// One field as written in the CSV.
std::string csvField(const std::string &text);

} // namespace vantor
