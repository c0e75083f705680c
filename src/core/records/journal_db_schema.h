#pragma once

namespace vantor::journaldb {

// Journal.db's tables. A batch keeps its four bins in columns of their own (NULL for a bin
// the recipe leaves out), so that one row is one line of the CSV.
inline constexpr const char *schema = R"(
CREATE TABLE IF NOT EXISTS sessions (
    id TEXT PRIMARY KEY, started_wall TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS events (
    id INTEGER PRIMARY KEY, session TEXT NOT NULL, plant_ms INTEGER NOT NULL,
    wall TEXT NOT NULL, kind TEXT NOT NULL, text TEXT NOT NULL);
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
    ideal_ms INTEGER NOT NULL, pauses INTEGER NOT NULL, paused_ms INTEGER NOT NULL, faults TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS events_by_session ON events(session, plant_ms);
CREATE INDEX IF NOT EXISTS batches_by_session ON batches(session, end_ms);
)";

// The batch columns after `id`, in the order BatchRecord lists them.
inline constexpr const char *batchColumns
    = "session, run, recipe, batch, start_ms, end_ms, start_wall, end_wall, "
      "target1, actual1, dosing1_ms, target2, actual2, dosing2_ms, "
      "target3, actual3, dosing3_ms, target4, actual4, dosing4_ms, "
      "mixer_wait_ms, additive_wait_ms, mixing_ms, unloading_ms, cycle_ms, "
      "ideal_ms, pauses, paused_ms, faults";
inline constexpr int batchColumnCount = 29;

} // namespace vantor::journaldb
