/*
 * Reads sessions, events, batches and historian samples from a Journal.db file through SQLite, and
 * writes batches and events as CSV. Every listing goes through db(), which opens the file
 * read-only on first use and keeps the handle. It then goes through query(), which prepares,
 * binds, steps and finalizes one statement and throws RecordsError on failure. Filtered listings
 * build their WHERE clause with whereClause() and bind it with bindFilter(). A file without a
 * branch column reads every row as branch 0, and a file without a historian table gives no
 * samples.
 */
#include "journal_db_reader.h"

#include "../file_message.h"
#include "../recipes/sqlite_reason.h"
#include "batch_fields.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sqlite3.h>
#include <string_view>
#include <utility>

namespace vantor {

namespace {

// sqlite3_column_text gives null for an SQL NULL; that is read as an empty string.
std::string columnText(sqlite3_stmt *s, int col)
{
    const auto *text = sqlite3_column_text(s, col);
    return text ? reinterpret_cast<const char *>(text) : std::string();
}

// The WHERE clause of a filtered listing; `textColumns` are searched for the filter's text.
// Parameters: ?1 session, ?2 from, ?3 to, ?4 text, ?5 kind.
std::string whereClause(const RecordFilter &f, const char *timeColumn,
                        std::initializer_list<const char *> textColumns, bool withKind,
                        bool branches)
{
    // Parameter numbers are fixed, so each one means the same whichever parts of the clause are
    // present.
    std::string where = " WHERE session = ?1";
    // Without `abandoned`, only the rows of the way the session goes now (branch 0) are listed; a
    // file without the column has no such filter.
    if (branches && !f.abandoned)
        where += " AND branch = 0";
    if (f.fromMs)
        where += std::string(" AND ") + timeColumn + " >= ?2";
    if (f.toMs)
        where += std::string(" AND ") + timeColumn + " <= ?3";
    // A row matches when the text occurs in any of `textColumns`, as an exact substring: with
    // columns kind and text this adds "(instr(kind, ?4) > 0 OR instr(text, ?4) > 0)".
    if (!f.text.empty()) {
        where += " AND (";
        bool first = true;
        for (const char *column : textColumns) {
            where += std::string(first ? "" : " OR ") + "instr(" + column + ", ?4) > 0";
            first = false;
        }
        where += ")";
    }
    // Only the events listing passes `withKind`; batches have no kind column.
    if (withKind && !f.kind.empty())
        where += " AND kind = ?5";
    return where;
}

// ?1, ?4 and ?5 are bound every time, empty text included; ?2 and ?3 are bound only when the
// filter sets those times.
void bindFilter(sqlite3_stmt *s, const std::string &session, const RecordFilter &f)
{
    sqlite3_bind_text(s, 1, session.c_str(), -1, SQLITE_TRANSIENT);
    if (f.fromMs)
        sqlite3_bind_int64(s, 2, *f.fromMs);
    if (f.toMs)
        sqlite3_bind_int64(s, 3, *f.toMs);
    sqlite3_bind_text(s, 4, f.text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 5, f.kind.c_str(), -1, SQLITE_TRANSIENT);
}

// Each field goes through csvField, and every line ends in CRLF, the header line included.
std::string joinCsv(const std::vector<std::string> &fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? "," : "") + csvField(fields[i]);
    return line + "\r\n";
}

} // namespace

// The fourteen event kinds, built once; the reference returned stays valid for the whole program.
const std::vector<std::string> &eventKinds()
{
    static const std::vector<std::string> kinds{
        eventKind::runStarted,          eventKind::paused,
        eventKind::continued,           eventKind::runEnded,
        eventKind::faultStop,           eventKind::malfunctionOn,
        eventKind::malfunctionOff,      eventKind::binEmpty,
        eventKind::packerFull,          eventKind::recipeStored,
        eventKind::recipeDeleted,       eventKind::passwordChanged,
        eventKind::settingsNotWritable, eventKind::trainer,
    };
    return kinds;
}

JournalDbReader::JournalDbReader(std::string path)
    : m_path(std::move(path))
{
}

JournalDbReader::~JournalDbReader()
{
    // m_db is null when the file was never opened, and closing a null handle does nothing.
    sqlite3_close_v2(m_db);
}

sqlite3 *JournalDbReader::db() const
{
    if (m_db)
        return m_db;
    // The file is made at the first row: none yet is a session with nothing in it.
    std::error_code ec;
    // Only a file known to be absent gives null; if the check itself fails, `ec` is set and the
    // open below reports the reason.
    if (!std::filesystem::exists(m_path, ec) && !ec)
        return nullptr;
    // Without SQLITE_OPEN_CREATE the reader never makes the file.
    const int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle, so it is closed; m_db is reset so that the next
        // call tries again.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw RecordsError(
            fileMessage("Журнал партий " + fileName(m_path) + " " + sqliteReason(rc), m_path));
    }
    return m_db;
}

namespace {

// The branch column, or 0 for every row of a file without one.
std::string branchOf(bool branches)
{
    // A constant 0 in the select list keeps the branch at the same column index, whether the file
    // has the column or not.
    return branches ? "branch" : "0";
}

// Runs `sql` with `bind` and hands each row to `row`; throws RecordsError on failure. No
// database (no file yet) has no rows.
void query(sqlite3 *db, const std::string &path, const std::string &sql,
           const std::function<void(sqlite3_stmt *)> &bind,
           const std::function<void(sqlite3_stmt *)> &row)
{
    // No file yet means no rows and no error.
    if (!db)
        return;
    sqlite3_stmt *s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        bind(s);
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            row(s);
    }
    sqlite3_finalize(s);
    // Any ending but SQLITE_DONE throws, a failed prepare included, and only after the statement
    // has been finalized.
    if (rc != SQLITE_DONE) {
        const int code = rc == SQLITE_OK ? sqlite3_errcode(db) : rc;
        throw RecordsError(
            fileMessage("Журнал партий " + fileName(path) + " " + sqliteReason(code), path));
    }
}

} // namespace

// A file written before rows were kept by branch has the way it went only.
bool JournalDbReader::branches() const
{
    if (!db())
        return false;
    if (!m_branches) {
        bool found = false;
        query(
            db(), m_path, "SELECT 1 FROM pragma_table_info('batches') WHERE name = 'branch'",
            [](sqlite3_stmt *) {}, [&](sqlite3_stmt *) { found = true; });
        m_branches = found;
    }
    return *m_branches;
}

std::vector<SessionInfo> JournalDbReader::sessions() const
{
    std::vector<SessionInfo> list;
    // The counts then take only the rows of branch 0, the way the session goes now.
    const std::string live = branches() ? " AND branch = 0" : "";
    query(
        db(), m_path,
        "SELECT id, started_wall, (SELECT count(*) FROM batches b WHERE b.session = s.id" + live
            + "), (SELECT count(*) FROM events e WHERE e.session = s.id" + live
            + ") FROM sessions s ORDER BY started_wall, id",
        [](sqlite3_stmt *) {},
        [&](sqlite3_stmt *s) {
            // The fields are given in order: the id, the start wall time, the count of batches,
            // then the count of events.
            list.push_back({columnText(s, 0), columnText(s, 1), sqlite3_column_int(s, 2),
                            sqlite3_column_int(s, 3)});
        });
    return list;
}

std::vector<EventRecord> JournalDbReader::events(const std::string &session,
                                                 const RecordFilter &filter) const
{
    std::vector<EventRecord> list;
    // Ordering by branch first keeps each way's rows together; rows at the same plant time keep
    // the order they were written in, by id.
    query(
        db(), m_path,
        "SELECT session, plant_ms, wall, kind, text, " + branchOf(branches()) + " FROM events"
            + whereClause(filter, "plant_ms", {"kind", "text"}, true, branches()) + " ORDER BY "
            + (branches() ? "branch, " : "") + "plant_ms, id",
        [&](sqlite3_stmt *s) { bindFilter(s, session, filter); },
        [&](sqlite3_stmt *s) {
            list.push_back({columnText(s, 0), sqlite3_column_int64(s, 1), columnText(s, 2),
                            columnText(s, 3), columnText(s, 4), sqlite3_column_int(s, 5)});
        });
    return list;
}

std::vector<BatchRecord> JournalDbReader::batches(const std::string &session,
                                                  const RecordFilter &filter) const
{
    std::vector<BatchRecord> list;
    std::string columns;
    // Each column is followed by ", " so that the branch column closes the list. The reading loop
    // below takes the values in this same order, one column index per field.
    for (const BatchField &f : batchFields())
        columns += f.column + std::string(", ");
    // A batch is in a time range when it ended in it.
    query(
        db(), m_path,
        "SELECT " + columns + branchOf(branches()) + " FROM batches"
            + whereClause(filter, "end_ms", {"recipe", "faults"}, false, branches()) + " ORDER BY "
            + (branches() ? "branch, " : "") + "end_ms, id",
        [&](sqlite3_stmt *s) { bindFilter(s, session, filter); },
        [&](sqlite3_stmt *s) {
            BatchRecord b;
            int column = 0;
            for (const BatchField &f : batchFields()) {
                // The value's kind follows its storage class: NULL (a bin the recipe leaves out)
                // sets an empty value, TEXT a string, and any other class is read as a 64-bit
                // integer.
                switch (sqlite3_column_type(s, column)) {
                case SQLITE_NULL:
                    f.set(b, {});
                    break;
                case SQLITE_TEXT:
                    f.set(b, columnText(s, column));
                    break;
                default:
                    f.set(b, std::int64_t{sqlite3_column_int64(s, column)});
                }
                ++column;
            }
            // The branch sits in the column just after the batch fields.
            b.branch = sqlite3_column_int(s, column);
            list.push_back(std::move(b));
        });
    return list;
}

namespace {

// A sign, digits and at most one point among them: what a spreadsheet reads as a number.
bool isNumber(std::string_view text)
{
    // "-12.5" and "+7" are numbers. "1.", ".5", "-" and "1e3" are not: the whole part must have
    // digits, and a point must have digits after it.
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction
        = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return !whole.empty() && digits(whole) && digits(fraction)
        && (point == std::string_view::npos || !fraction.empty());
}

} // namespace

std::string csvField(const std::string &text)
{
    // A cell that a spreadsheet would evaluate as a formula is kept as text.
    const bool formula = !text.empty()
        && std::string_view("=+-@").find(text.front()) != std::string_view::npos && !isNumber(text);
    // The apostrophe goes on before quoting, so a quoted cell still begins with it. "=SUM(A1)"
    // becomes '=SUM(A1) while "-5" stays as it is.
    std::string cell = formula ? "'" + text : text;
    if (cell.find_first_of(",\"\r\n") == std::string::npos)
        return cell;
    // a"b is written as "a""b".
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string batchesCsv(const std::vector<BatchRecord> &batches, bool branches)
{
    // The header names come from batchFields in the same order as the values of each row.
    std::vector<std::string> header;
    for (const BatchField &f : batchFields())
        header.emplace_back(f.csv);
    if (branches)
        header.emplace_back("branch");
    std::string csv = joinCsv(header);
    for (const BatchRecord &b : batches) {
        std::vector<std::string> row;
        for (const BatchField &f : batchFields()) {
            // An integer is written in decimal, a string as it is, and an empty value as an empty
            // field.
            const BatchValue value = f.get(b);
            if (const auto *n = std::get_if<std::int64_t>(&value))
                row.push_back(std::to_string(*n));
            else if (const auto *t = std::get_if<std::string>(&value))
                row.push_back(*t);
            else
                row.emplace_back();
        }
        if (branches)
            row.push_back(std::to_string(b.branch));
        csv += joinCsv(row);
    }
    return csv;
}

std::string eventsCsv(const std::vector<EventRecord> &events, bool branches)
{
    std::vector<std::string> header{"session", "plant_ms", "wall", "kind", "text"};
    if (branches)
        header.emplace_back("branch");
    std::string csv = joinCsv(header);
    for (const EventRecord &e : events) {
        std::vector<std::string> row{e.session, std::to_string(e.plantMs), e.wall, e.kind, e.text};
        if (branches)
            row.push_back(std::to_string(e.branch));
        csv += joinCsv(row);
    }
    return csv;
}

// This is not cached: sqlite_master is queried on every call. With no file, it finds no table.
bool JournalDbReader::hasHistorian() const
{
    bool found = false;
    query(
        db(), m_path, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'historian'",
        [](sqlite3_stmt *) {}, [&](sqlite3_stmt *) { found = true; });
    return found;
}

std::vector<HistorianSample> JournalDbReader::historian(const std::string &session,
                                                        const std::vector<std::string> &tags,
                                                        const RecordFilter &filter) const
{
    std::vector<HistorianSample> list;
    if (!hasHistorian())
        return list;
    // Only the times are carried over, so the filter's text and kind play no part here.
    RecordFilter times;
    times.fromMs = filter.fromMs;
    times.toMs = filter.toMs;
    std::string where = " WHERE session = ?1";
    if (!filter.abandoned)
        where += " AND branch = 0";
    // The row in force at the range's start is in it: its value holds until the next.
    if (filter.fromMs)
        where += " AND plant_ms >= coalesce((SELECT max(plant_ms) FROM historian h WHERE "
                 "h.session = historian.session AND h.tag = historian.tag AND h.branch = "
                 "historian.branch AND h.plant_ms <= ?2), ?2)";
    if (filter.toMs)
        where += " AND plant_ms <= ?3";
    // Tag parameters are numbered after the five of the filter: the tags {"A", "B"} give "tag IN
    // (?6, ?7)".
    if (!tags.empty()) {
        where += " AND tag IN (";
        for (std::size_t i = 0; i < tags.size(); ++i)
            where += (i ? ", ?" : "?") + std::to_string(6 + i);
        where += ")";
    }
    query(
        db(), m_path,
        "SELECT session, plant_ms, tag, value, branch FROM historian" + where
            + " ORDER BY branch, tag, plant_ms, id",
        [&](sqlite3_stmt *s) {
            bindFilter(s, session, times);
            // The tags are bound with the same numbering from 6 that the clause used.
            for (std::size_t i = 0; i < tags.size(); ++i)
                sqlite3_bind_text(s, static_cast<int>(6 + i), tags[i].c_str(), -1,
                                  SQLITE_TRANSIENT);
        },
        [&](sqlite3_stmt *s) {
            list.push_back({columnText(s, 0), sqlite3_column_int64(s, 1), columnText(s, 2),
                            sqlite3_column_int64(s, 3), sqlite3_column_int(s, 4)});
        });
    return list;
}

std::vector<std::string> JournalDbReader::historianTags(const std::string &session) const
{
    std::vector<std::string> list;
    if (!hasHistorian())
        return list;
    // Only tags with rows on branch 0 are listed, each name once.
    query(
        db(), m_path,
        "SELECT DISTINCT tag FROM historian WHERE session = ?1 AND branch = 0 ORDER BY tag",
        [&](sqlite3_stmt *s) { sqlite3_bind_text(s, 1, session.c_str(), -1, SQLITE_TRANSIENT); },
        [&](sqlite3_stmt *s) { list.push_back(columnText(s, 0)); });
    return list;
}

} // namespace vantor
