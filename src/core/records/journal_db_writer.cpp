#include "journal_db_writer.h"

#include "../file_message.h"
#include "../recipes/sqlite_reason.h"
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

// One statement with its parameters bound by `bind`, run to its end.
int run(sqlite3 *db, const std::string &sql, const std::function<void(sqlite3_stmt *)> &bind)
{
    sqlite3_stmt *s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        bind(s);
        rc = sqlite3_step(s);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

void bindText(sqlite3_stmt *s, int index, const std::string &text)
{
    sqlite3_bind_text(s, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A database of some other program under the journal's name is not written into.
bool holdsOtherTables(sqlite3 *db)
{
    // run() steps once: a row is such a table.
    return run(db,
               "SELECT 1 FROM sqlite_master WHERE type = 'table' "
               "AND name NOT IN ('sessions', 'events', 'batches') LIMIT 1",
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
    write([&](sqlite3 *db) {
        return run(db,
                   "INSERT INTO events (session, plant_ms, wall, kind, text) "
                   "VALUES (?1, ?2, ?3, ?4, ?5)",
                   [&](sqlite3_stmt *s) {
                       bindText(s, 1, e.session);
                       sqlite3_bind_int64(s, 2, e.plantMs);
                       bindText(s, 3, e.wall);
                       bindText(s, 4, e.kind);
                       bindText(s, 5, e.text);
                   });
    });
}

void JournalDbWriter::addBatch(const BatchRecord &b)
{
    std::string sql = std::string("INSERT INTO batches (") + journaldb::batchColumns + ") VALUES (";
    for (int i = 1; i <= journaldb::batchColumnCount; ++i)
        sql += "?" + std::to_string(i) + (i < journaldb::batchColumnCount ? ", " : ")");
    write([&](sqlite3 *db) {
        return run(db, sql, [&](sqlite3_stmt *s) {
            bindText(s, 1, b.session);
            sqlite3_bind_int(s, 2, b.run);
            bindText(s, 3, b.recipe);
            sqlite3_bind_int(s, 4, b.batch);
            sqlite3_bind_int64(s, 5, b.startMs);
            sqlite3_bind_int64(s, 6, b.endMs);
            bindText(s, 7, b.startWall);
            bindText(s, 8, b.endWall);
            int column = 9;
            for (const BinDose &bin : b.bins) {
                // A bin the recipe leaves out stays NULL in all three.
                if (bin.used) {
                    sqlite3_bind_int(s, column, bin.targetKg);
                    sqlite3_bind_int(s, column + 1, bin.actualKg);
                    sqlite3_bind_int64(s, column + 2, bin.dosingMs);
                }
                column += 3;
            }
            sqlite3_bind_int64(s, 21, b.mixerWaitMs);
            sqlite3_bind_int64(s, 22, b.additiveWaitMs);
            sqlite3_bind_int64(s, 23, b.mixingMs);
            sqlite3_bind_int64(s, 24, b.unloadingMs);
            sqlite3_bind_int64(s, 25, b.cycleMs);
            sqlite3_bind_int64(s, 26, b.idealMs);
            sqlite3_bind_int(s, 27, b.pauses);
            sqlite3_bind_int64(s, 28, b.pausedMs);
            bindText(s, 29, b.faults);
        });
    });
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
    if (rc == SQLITE_OK && !m_session.empty()) {
        rc = run(m_db, "INSERT OR IGNORE INTO sessions (id, started_wall) VALUES (?1, ?2)",
                 [this](sqlite3_stmt *s) {
                     bindText(s, 1, m_session);
                     bindText(s, 2, m_sessionWall);
                 });
    }
    return rc;
}

void JournalDbWriter::close()
{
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
