#include "journal_db_reader.h"

#include "../file_message.h"
#include "../recipes/sqlite_reason.h"
#include "journal_db_schema.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sqlite3.h>
#include <string_view>
#include <utility>

namespace vantor {

namespace {

std::string columnText(sqlite3_stmt *s, int col)
{
    const auto *text = sqlite3_column_text(s, col);
    return text ? reinterpret_cast<const char *>(text) : std::string();
}

// The WHERE clause of a filtered listing; `textColumns` are searched for the filter's text.
// Parameters: ?1 session, ?2 from, ?3 to, ?4 text, ?5 kind.
std::string whereClause(const RecordFilter &f, const char *timeColumn,
                        std::initializer_list<const char *> textColumns, bool withKind)
{
    std::string where = " WHERE session = ?1";
    if (f.fromMs)
        where += std::string(" AND ") + timeColumn + " >= ?2";
    if (f.toMs)
        where += std::string(" AND ") + timeColumn + " <= ?3";
    if (!f.text.empty()) {
        where += " AND (";
        bool first = true;
        for (const char *column : textColumns) {
            where += std::string(first ? "" : " OR ") + "instr(" + column + ", ?4) > 0";
            first = false;
        }
        where += ")";
    }
    if (withKind && !f.kind.empty())
        where += " AND kind = ?5";
    return where;
}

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

std::string joinCsv(const std::vector<std::string> &fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? "," : "") + csvField(fields[i]);
    return line + "\r\n";
}

} // namespace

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
    sqlite3_close_v2(m_db);
}

sqlite3 *JournalDbReader::db() const
{
    if (m_db)
        return m_db;
    // The file is made at the first row: none yet is a session with nothing in it.
    std::error_code ec;
    if (!std::filesystem::exists(m_path, ec) && !ec)
        return nullptr;
    const int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw RecordsError(
            fileMessage("Журнал партий " + fileName(m_path) + " " + sqliteReason(rc), m_path));
    }
    return m_db;
}

namespace {

// Runs `sql` with `bind` and hands each row to `row`; throws RecordsError on failure. No
// database (no file yet) has no rows.
void query(sqlite3 *db, const std::string &path, const std::string &sql,
           const std::function<void(sqlite3_stmt *)> &bind,
           const std::function<void(sqlite3_stmt *)> &row)
{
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
    if (rc != SQLITE_DONE) {
        const int code = rc == SQLITE_OK ? sqlite3_errcode(db) : rc;
        throw RecordsError(
            fileMessage("Журнал партий " + fileName(path) + " " + sqliteReason(code), path));
    }
}

} // namespace

std::vector<SessionInfo> JournalDbReader::sessions() const
{
    std::vector<SessionInfo> list;
    query(
        db(), m_path,
        "SELECT id, started_wall, (SELECT count(*) FROM batches b WHERE b.session = s.id), "
        "(SELECT count(*) FROM events e WHERE e.session = s.id) FROM sessions s "
        "ORDER BY started_wall, id",
        [](sqlite3_stmt *) {},
        [&](sqlite3_stmt *s) {
            list.push_back({columnText(s, 0), columnText(s, 1), sqlite3_column_int(s, 2),
                            sqlite3_column_int(s, 3)});
        });
    return list;
}

std::vector<EventRecord> JournalDbReader::events(const std::string &session,
                                                 const RecordFilter &filter) const
{
    std::vector<EventRecord> list;
    query(
        db(), m_path,
        "SELECT session, plant_ms, wall, kind, text FROM events"
            + whereClause(filter, "plant_ms", {"kind", "text"}, true) + " ORDER BY plant_ms, id",
        [&](sqlite3_stmt *s) { bindFilter(s, session, filter); },
        [&](sqlite3_stmt *s) {
            list.push_back({columnText(s, 0), sqlite3_column_int64(s, 1), columnText(s, 2),
                            columnText(s, 3), columnText(s, 4)});
        });
    return list;
}

std::vector<BatchRecord> JournalDbReader::batches(const std::string &session,
                                                  const RecordFilter &filter) const
{
    std::vector<BatchRecord> list;
    // A batch is in a time range when it ended in it.
    query(
        db(), m_path,
        std::string("SELECT ") + journaldb::batchColumns + " FROM batches"
            + whereClause(filter, "end_ms", {"recipe", "faults"}, false) + " ORDER BY end_ms, id",
        [&](sqlite3_stmt *s) { bindFilter(s, session, filter); },
        [&](sqlite3_stmt *s) {
            BatchRecord b;
            b.session = columnText(s, 0);
            b.run = sqlite3_column_int(s, 1);
            b.recipe = columnText(s, 2);
            b.batch = sqlite3_column_int(s, 3);
            b.startMs = sqlite3_column_int64(s, 4);
            b.endMs = sqlite3_column_int64(s, 5);
            b.startWall = columnText(s, 6);
            b.endWall = columnText(s, 7);
            for (int i = 0; i < 4; ++i) {
                BinDose &bin = b.bins[static_cast<std::size_t>(i)];
                const int column = 8 + 3 * i;
                bin.used = sqlite3_column_type(s, column) != SQLITE_NULL;
                bin.targetKg = sqlite3_column_int(s, column);
                bin.actualKg = sqlite3_column_int(s, column + 1);
                bin.dosingMs = sqlite3_column_int64(s, column + 2);
            }
            b.mixerWaitMs = sqlite3_column_int64(s, 20);
            b.additiveWaitMs = sqlite3_column_int64(s, 21);
            b.mixingMs = sqlite3_column_int64(s, 22);
            b.unloadingMs = sqlite3_column_int64(s, 23);
            b.cycleMs = sqlite3_column_int64(s, 24);
            b.idealMs = sqlite3_column_int64(s, 25);
            b.pauses = sqlite3_column_int(s, 26);
            b.pausedMs = sqlite3_column_int64(s, 27);
            b.faults = columnText(s, 28);
            list.push_back(std::move(b));
        });
    return list;
}

namespace {

// A sign, digits and at most one point among them: what a spreadsheet reads as a number.
bool isNumber(std::string_view text)
{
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
    std::string cell = formula ? "'" + text : text;
    if (cell.find_first_of(",\"\r\n") == std::string::npos)
        return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string batchesCsv(const std::vector<BatchRecord> &batches)
{
    std::vector<std::string> header{"session",  "run",    "recipe",     "batch",
                                    "start_ms", "end_ms", "start_wall", "end_wall"};
    for (int bin = 1; bin <= 4; ++bin) {
        const std::string n = std::to_string(bin);
        header.insert(header.end(),
                      {"target" + n + "_kg", "actual" + n + "_kg", "dosing" + n + "_ms"});
    }
    header.insert(header.end(),
                  {"mixer_wait_ms", "additive_wait_ms", "mixing_ms", "unloading_ms", "cycle_ms",
                   "ideal_ms", "pauses", "paused_ms", "faults"});
    std::string csv = joinCsv(header);
    for (const BatchRecord &b : batches) {
        std::vector<std::string> row{b.session,
                                     std::to_string(b.run),
                                     b.recipe,
                                     std::to_string(b.batch),
                                     std::to_string(b.startMs),
                                     std::to_string(b.endMs),
                                     b.startWall,
                                     b.endWall};
        for (const BinDose &bin : b.bins) {
            if (bin.used)
                row.insert(row.end(),
                           {std::to_string(bin.targetKg), std::to_string(bin.actualKg),
                            std::to_string(bin.dosingMs)});
            else
                row.insert(row.end(), {"", "", ""});
        }
        row.insert(row.end(),
                   {std::to_string(b.mixerWaitMs), std::to_string(b.additiveWaitMs),
                    std::to_string(b.mixingMs), std::to_string(b.unloadingMs),
                    std::to_string(b.cycleMs), std::to_string(b.idealMs), std::to_string(b.pauses),
                    std::to_string(b.pausedMs), b.faults});
        csv += joinCsv(row);
    }
    return csv;
}

std::string eventsCsv(const std::vector<EventRecord> &events)
{
    std::string csv = joinCsv({"session", "plant_ms", "wall", "kind", "text"});
    for (const EventRecord &e : events)
        csv += joinCsv({e.session, std::to_string(e.plantMs), e.wall, e.kind, e.text});
    return csv;
}

} // namespace vantor
