#pragma once

#include "records.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vantor {

// Writes Journal.db (SQLite, WAL) as things happen: the rows of one station event are
// gathered and committed together, by statements prepared once per open file. Writing
// never stops production: a file that turns out damaged is set aside as
// "Journal.db.damaged-N" and a new one begun; a file that cannot be written is said once
// and left alone, the station going on without records.
class JournalDbWriter
{
public:
    // `report` goes to the error box.
    JournalDbWriter(std::string path, std::function<void(const std::string &)> report);
    ~JournalDbWriter();
    JournalDbWriter(const JournalDbWriter &) = delete;
    JournalDbWriter &operator=(const JournalDbWriter &) = delete;

    // Rows of session `id` follow; it began at `startedWall`. Nothing is written yet.
    void beginSession(const std::string &id, const std::string &startedWall);
    // Rows gathered for the next commit.
    void addEvent(const EventRecord &event);
    void addBatch(const BatchRecord &batch);
    void addSample(HistorianSample sample);
    // Writes the rows gathered since the last commit in one transaction. Samples alone wait
    // until a second of the wall's time has passed since the last write: a session that runs
    // faster than the clock, or a busy plant, then writes many plant seconds at once.
    void commit();
    // Writes whatever was gathered, samples alone too.
    void flush();
    // The rows gathered and not committed, handed over (a keeper of a replay holds its rows).
    struct Rows
    {
        std::vector<EventRecord> events;
        std::vector<BatchRecord> batches;
        std::vector<HistorianSample> samples;
    };
    Rows takeRows();
    // The session's rows so far become a branch of their own, the next free number, and
    // `live` take their place, in one transaction: the session's way was rebuilt.
    void replaceLive(Rows live);
    // Nothing more will be written: the file could not be.
    bool broken() const { return m_broken; }
    const std::string &path() const { return m_path; }

private:
    // Runs `write` on an open file; a damaged file is set aside and `write` tried once
    // more on a new one.
    void write(const std::function<int(sqlite3 *)> &write);
    int insertRows(const Rows &rows);
    int open();
    int addBranchColumns();
    void close();
    void setAside(int code);
    void fail(int code);

    std::string m_path;
    std::function<void(const std::string &)> m_report;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insertEvent = nullptr;
    sqlite3_stmt *m_insertBatch = nullptr;
    sqlite3_stmt *m_insertSample = nullptr;
    Rows m_pending;
    std::chrono::steady_clock::time_point m_lastWrite;
    std::string m_session;
    std::string m_sessionWall;
    bool m_broken = false;
};

// Now as Journal.db writes it: UTC with milliseconds, "2026-12-13T10:32:05.250Z".
std::string wallClockNow();

} // namespace vantor
