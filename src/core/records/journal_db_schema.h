#pragma once

namespace vantor::journaldb {

// Journal.db's tables. The historian keeps a tag's value from its row's time to the next
// row of that tag (change-only). A batch keeps its four bins in columns of their own (NULL for a
// bin the recipe leaves out), so that one row is one line of the CSV; its columns are those of
// batchFields(). `branch` is 0 for the rows of the way the session goes now, and N for those
// of the Nth way it left by a backtrack or a snapshot load.
inline constexpr const char *schema = R"(
CREATE TABLE IF NOT EXISTS sessions (
    id TEXT PRIMARY KEY, started_wall TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS events (
    id INTEGER PRIMARY KEY, session TEXT NOT NULL, plant_ms INTEGER NOT NULL,
    wall TEXT NOT NULL, kind TEXT NOT NULL, text TEXT NOT NULL,
    branch INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS batches (
    id INTEGER PRIMARY KEY, session TEXT NOT NULL, run INTEGER NOT NULL,
    recipe TEXT NOT NULL, batch INTEGER NOT NULL,
    start_ms INTEGER NOT NULL, end_ms INTEGER NOT NULL,
    start_wall TEXT NOT NULL, end_wall TEXT NOT NULL,
    target1 INTEGER, actual1 INTEGER, dosing1_ms INTEGER,
    target2 INTEGER, actual2 INTEGER, dosing2_ms INTEGER,
    target3 INTEGER, actual3 INTEGER, dosing3_ms INTEGER,
    target4 INTEGER, actual4 INTEGER, dosing4_ms INTEGER,
    mixer_wait_ms INTEGER NOT NULL, additive_wait_ms INTEGER NOT NULL,
    mixing_ms INTEGER NOT NULL, unloading_ms INTEGER NOT NULL, cycle_ms INTEGER NOT NULL,
    ideal_ms INTEGER NOT NULL, pauses INTEGER NOT NULL, paused_ms INTEGER NOT NULL, faults TEXT NOT NULL,
    branch INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS historian (
    id INTEGER PRIMARY KEY, session TEXT NOT NULL, plant_ms INTEGER NOT NULL,
    tag TEXT NOT NULL, value INTEGER NOT NULL, branch INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS events_by_session ON events(session, plant_ms);
CREATE INDEX IF NOT EXISTS batches_by_session ON batches(session, end_ms);
CREATE INDEX IF NOT EXISTS historian_by_tag ON historian(session, tag, plant_ms);
)";

// A file written before rows were kept by branch: all of its rows are of the way it went.
inline constexpr const char *branchColumn = "branch INTEGER NOT NULL DEFAULT 0";

} // namespace vantor::journaldb
