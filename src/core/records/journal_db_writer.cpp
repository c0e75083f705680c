#include "journal_db_writer.h"

#include "../file_message.h"
#include "../recipes/sqlite_reason.h"
#include "batch_fields.h"
#include "journal_db_schema.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utility>

namespace fs = std::filesystem;

namespace vantor {

namespace {

bool damaged(int code)
{
    // SQLITE_ERROR: a database of some other program, whose tables are not these.
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR;
}

// One statement with its parameters bound by `bind`, run to its end, each row it yields
// handed to `row`; without `row`, it stops at its first row (SQLITE_ROW).
int run(sqlite3 *db, const std::string &sql, const std::function<void(sqlite3_stmt *)> &bind,
        const std::function<void(sqlite3_stmt *)> &row = nullptr)
{
    sqlite3_stmt *s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        bind(s);
        while ((rc = sqlite3_step(s)) == SQLITE_ROW && row)
            row(s);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

void bindText(sqlite3_stmt *s, const char *name, const std::string &text)
{
    sqlite3_bind_text(s, sqlite3_bind_parameter_index(s, name), text.c_str(),
                      static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void bindNumber(sqlite3_stmt *s, const char *name, std::int64_t number)
{
    sqlite3_bind_int64(s, sqlite3_bind_parameter_index(s, name), number);
}

// Every field of the record into its parameter ":column"; nothing stays NULL.
void bindBatch(sqlite3_stmt *s, const BatchRecord &b)
{
    for (const BatchField &f : batchFields()) {
        const int index = sqlite3_bind_parameter_index(s, (std::string(":") + f.column).c_str());
        const BatchValue value = f.get(b);
        if (const auto *n = std::get_if<std::int64_t>(&value))
            sqlite3_bind_int64(s, index, *n);
        else if (const auto *t = std::get_if<std::string>(&value))
            sqlite3_bind_text(s, index, t->c_str(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    }
}

std::string batchInsert()
{
    std::string columns, values;
    for (const BatchField &f : batchFields()) {
        const char *comma = columns.empty() ? "" : ", ";
        columns += comma + std::string(f.column);
        values += comma + std::string(":") + f.column;
    }
    return "INSERT INTO batches (" + columns + ") VALUES (" + values + ")";
}

// A statement kept for the file's life, prepared at its first use.
int prepared(sqlite3 *db, sqlite3_stmt *&kept, const std::string &sql)
{
    return kept ? SQLITE_OK : sqlite3_prepare_v2(db, sql.c_str(), -1, &kept, nullptr);
}

// Steps a kept statement to its end and readies it for the next row.
int stepKept(sqlite3_stmt *s)
{
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// `body` in one transaction, rolled back when it fails.
int transaction(sqlite3 *db, const std::function<int()> &body)
{
    int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    rc = body();
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

bool hasColumn(sqlite3 *db, const char *table, const char *column)
{
    bool found = false;
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, (std::string("PRAGMA table_info(") + table + ")").c_str(), -1, &s,
                           nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto *name = sqlite3_column_text(s, 1);
            found = found || (name && std::string(reinterpret_cast<const char *>(name)) == column);
        }
    }
    sqlite3_finalize(s);
    return found;
}

// A database of some other program under the journal's name is not written into.
bool holdsOtherTables(sqlite3 *db)
{
    // run() steps once: a row is such a table.
    return run(db,
               "SELECT 1 FROM sqlite_master WHERE type = 'table' "
               "AND name NOT IN ('sessions', 'events', 'batches', 'historian') LIMIT 1",
               [](sqlite3_stmt *) {})
        == SQLITE_ROW;
}

// "Journal.db.damaged-1", "-2" …: the first name free for the file and its WAL files.
std::string freeDamagedName(const std::string &path)
{
    for (int n = 1;; ++n) {
        std::string name = path + ".damaged-" + std::to_string(n);
        if (!fs::exists(name) && !fs::exists(name + "-wal"))
            return name;
    }
}

} // namespace

std::string wallClockNow()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(ms));
    return text;
}

JournalDbWriter::JournalDbWriter(std::string path, std::function<void(const std::string &)> report)
    : m_path(std::move(path))
    , m_report(std::move(report))
{
}

JournalDbWriter::~JournalDbWriter()
{
    close();
}

void JournalDbWriter::beginSession(const std::string &id, const std::string &startedWall)
{
    // The file is opened at the first row: a session with nothing to keep leaves none.
    m_session = id;
    m_sessionWall = startedWall;
}

void JournalDbWriter::addEvent(const EventRecord &e)
{
    if (!m_broken)
        m_pending.events.push_back(e);
}

void JournalDbWriter::addBatch(const BatchRecord &b)
{
    if (!m_broken)
        m_pending.batches.push_back(b);
}

void JournalDbWriter::addSample(HistorianSample sample)
{
    if (!m_broken)
        m_pending.samples.push_back(std::move(sample));
}

JournalDbWriter::Rows JournalDbWriter::takeRows()
{
    return std::exchange(m_pending, {});
}

void JournalDbWriter::commit()
{
    const bool samplesAlone = m_pending.events.empty() && m_pending.batches.empty();
    if (samplesAlone && std::chrono::steady_clock::now() - m_lastWrite < std::chrono::seconds(1))
        return;
    flush();
}

void JournalDbWriter::flush()
{
    if (m_pending.events.empty() && m_pending.batches.empty() && m_pending.samples.empty())
        return;
    m_lastWrite = std::chrono::steady_clock::now();
    const Rows rows = takeRows();
    write([&](sqlite3 *db) { return transaction(db, [&] { return insertRows(rows); }); });
}

void JournalDbWriter::replaceLive(Rows live)
{
    flush();
    write([&](sqlite3 *db) {
        return transaction(db, [&] {
            std::int64_t branch = 1;
            int rc = run(
                db,
                "SELECT 1 + max((SELECT coalesce(max(branch), 0) FROM events "
                "WHERE session = :session), (SELECT coalesce(max(branch), 0) "
                "FROM batches WHERE session = :session), (SELECT coalesce(max(branch), 0) "
                "FROM historian WHERE session = :session))",
                [&](sqlite3_stmt *s) { bindText(s, ":session", m_session); },
                [&](sqlite3_stmt *s) { branch = sqlite3_column_int64(s, 0); });
            for (const char *table : {"events", "batches", "historian"}) {
                if (rc == SQLITE_OK)
                    rc = run(db,
                             std::string("UPDATE ") + table
                                 + " SET branch = :branch WHERE session = :session AND branch = 0",
                             [&](sqlite3_stmt *s) {
                                 bindText(s, ":session", m_session);
                                 bindNumber(s, ":branch", branch);
                             });
            }
            return rc == SQLITE_OK ? insertRows(live) : rc;
        });
    });
}

int JournalDbWriter::insertRows(const Rows &rows)
{
    int rc = prepared(m_db, m_insertEvent,
                      "INSERT INTO events (session, plant_ms, wall, kind, text) "
                      "VALUES (:session, :plant_ms, :wall, :kind, :text)");
    for (auto e = rows.events.begin(); rc == SQLITE_OK && e != rows.events.end(); ++e) {
        bindText(m_insertEvent, ":session", e->session);
        bindNumber(m_insertEvent, ":plant_ms", e->plantMs);
        bindText(m_insertEvent, ":wall", e->wall);
        bindText(m_insertEvent, ":kind", e->kind);
        bindText(m_insertEvent, ":text", e->text);
        rc = stepKept(m_insertEvent);
    }
    if (rc == SQLITE_OK && !rows.batches.empty())
        rc = prepared(m_db, m_insertBatch, batchInsert());
    for (auto b = rows.batches.begin(); rc == SQLITE_OK && b != rows.batches.end(); ++b) {
        bindBatch(m_insertBatch, *b);
        rc = stepKept(m_insertBatch);
    }
    if (rc == SQLITE_OK && !rows.samples.empty())
        rc = prepared(m_db, m_insertSample,
                      "INSERT INTO historian (session, plant_ms, tag, value) "
                      "VALUES (:session, :plant_ms, :tag, :value)");
    for (auto h = rows.samples.begin(); rc == SQLITE_OK && h != rows.samples.end(); ++h) {
        bindText(m_insertSample, ":session", h->session);
        bindNumber(m_insertSample, ":plant_ms", h->plantMs);
        bindText(m_insertSample, ":tag", h->tag);
        bindNumber(m_insertSample, ":value", h->value);
        rc = stepKept(m_insertSample);
    }
    return rc;
}

void JournalDbWriter::write(const std::function<int(sqlite3 *)> &write)
{
    for (int attempt = 0; attempt < 2 && !m_broken; ++attempt) {
        int rc = m_db ? SQLITE_OK : open();
        if (rc == SQLITE_OK)
            rc = write(m_db);
        if (rc == SQLITE_OK)
            return;
        if (!damaged(rc) || attempt == 1)
            return fail(rc);
        setAside(rc);
    }
}

// Opens or makes the file, in WAL mode, with its tables and the current session's row.
int JournalDbWriter::open()
{
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    // What the operator typed (recipe names, counts) is the owner's alone; SQLite gives the
    // write-ahead log the mode of the file, so this comes before WAL mode is set.
    if (rc == SQLITE_OK)
        ::chmod(m_path.c_str(), 0600);
    // Looked at before anything is changed in it.
    if (rc == SQLITE_OK && holdsOtherTables(m_db))
        rc = SQLITE_ERROR;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // In WAL mode NORMAL never corrupts the file; a crash may lose the last rows, and the
    // panel's thread does not wait for the disk at every event.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, journaldb::schema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = addBranchColumns();
    if (rc == SQLITE_OK && !m_session.empty()) {
        rc = run(m_db,
                 "INSERT OR IGNORE INTO sessions (id, started_wall) VALUES (:id, :started_wall)",
                 [this](sqlite3_stmt *s) {
                     bindText(s, ":id", m_session);
                     bindText(s, ":started_wall", m_sessionWall);
                 });
    }
    return rc;
}

// A file of an earlier version goes on with its rows, all of them of the way it went.
int JournalDbWriter::addBranchColumns()
{
    int rc = SQLITE_OK;
    for (const char *table : {"events", "batches"}) {
        if (rc == SQLITE_OK && !hasColumn(m_db, table, "branch"))
            rc = sqlite3_exec(
                m_db,
                (std::string("ALTER TABLE ") + table + " ADD COLUMN " + journaldb::branchColumn)
                    .c_str(),
                nullptr, nullptr, nullptr);
    }
    return rc;
}

void JournalDbWriter::close()
{
    sqlite3_finalize(m_insertEvent);
    sqlite3_finalize(m_insertBatch);
    sqlite3_finalize(m_insertSample);
    m_insertEvent = m_insertBatch = m_insertSample = nullptr;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void JournalDbWriter::setAside(int code)
{
    close();
    const std::string aside = freeDamagedName(m_path);
    std::error_code ec;
    fs::rename(m_path, aside, ec);
    // The WAL of a damaged file would be read into the new one.
    for (const char *suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(m_path + suffix))
            fs::rename(m_path + suffix, aside + suffix, ignored);
    }
    if (ec)
        return fail(code);
    m_report(fileMessage("Журнал партий " + fileName(m_path) + " " + sqliteReason(code)
                             + ": он сохранён как " + fileName(aside) + ", начат новый",
                         m_path));
}

void JournalDbWriter::fail(int code)
{
    close();
    m_broken = true;
    m_report(fileMessage("Журнал партий " + fileName(m_path) + " " + sqliteReason(code)
                             + ": партии и события больше не записываются",
                         m_path));
}

} // namespace vantor
