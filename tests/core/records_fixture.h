#pragma once

#include "records/journal_db_reader.h"
#include "records/record_keeper.h"
#include "station_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace vantor::test {

// A station whose records go to Journal.db in its directory, as the panel's do, with a
// wall clock that counts its readings ("wall-1", "wall-2" …).
struct RecordsFixture : StationFixture
{
    std::unique_ptr<RecordKeeper> keeper;
    int wallReadings = 0;

    std::string dbPath() const { return dir.file("Journal.db"); }

    void startRecorded()
    {
        if (!keeper)
            keeper = std::make_unique<RecordKeeper>(dbPath(), "s1", nullptr, [this] {
                return "wall-" + std::to_string(++wallReadings);
            });
        station = std::make_unique<Station>(dir.path());
        station->setErrorBox([this](const std::string &m) { errors.push_back(m); });
        station->setObserver(keeper.get());
        station->start();
    }

    std::vector<BatchRecord> batchRecords() const
    {
        return JournalDbReader(dbPath()).batches("s1");
    }
    std::vector<EventRecord> eventRecords(const RecordFilter &f = {}) const
    {
        return JournalDbReader(dbPath()).events("s1", f);
    }
    // The kinds of the events, in order.
    std::vector<std::string> kinds(const RecordFilter &f = {}) const
    {
        std::vector<std::string> list;
        for (const EventRecord &e : eventRecords(f))
            list.push_back(e.kind);
        return list;
    }
};

} // namespace vantor::test
