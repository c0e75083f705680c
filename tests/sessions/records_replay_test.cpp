// The records of a session taken back or loaded from a snapshot are, at every moment, what a
// replay of its journal keeps; the rows of the ways it left stay, each way a branch.
#include "journal_export.h"
#include "random_session.h"
#include "temp_dir.h"

#include "records/batch_fields.h"
#include "records/journal_db_reader.h"
#include "records/record_keeper.h"
#include "script_runner.h"
#include "session/journal.h"
#include "session/session_folder.h"
#include "station.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using vantor::BatchField;
using vantor::BatchRecord;
using vantor::EventRecord;
using vantor::test::TempDir;

namespace {

// The rows as a replay makes them again: everything but the wall-clock times.
std::string comparable(const std::vector<EventRecord> &events,
                       const std::vector<BatchRecord> &batches,
                       const std::vector<vantor::HistorianSample> &samples)
{
    std::ostringstream text;
    for (const vantor::HistorianSample &h : samples)
        text << "sample " << h.plantMs << ' ' << h.tag << ' ' << h.value << '\n';
    for (const EventRecord &e : events)
        text << "event " << e.plantMs << ' ' << e.kind << ' ' << e.text << '\n';
    for (const BatchRecord &b : batches) {
        text << "batch";
        for (const BatchField &f : vantor::batchFields()) {
            if (f.form == BatchField::Form::wall)
                continue;
            const vantor::BatchValue v = f.get(b);
            text << ' ' << f.column << '=';
            if (const auto *n = std::get_if<std::int64_t>(&v))
                text << *n;
            else if (const auto *t = std::get_if<std::string>(&v))
                text << *t;
        }
        text << '\n';
    }
    return text.str();
}

class RecordedSession
{
public:
    RecordedSession(std::uint64_t seed)
        : m_player(seed, m_work.path())
        , m_journal(vantor::session::begin(m_work.path(), sessionDir()))
        , m_records(m_work.file("Journal.db"), "session", &m_journal)
    {
        m_player.runner().setJournal(&m_journal);
        m_player.runner().subscribe(&m_records);
    }
    ~RecordedSession() { m_player.runner().unsubscribe(&m_records); }
    RecordedSession(const RecordedSession &) = delete;
    RecordedSession &operator=(const RecordedSession &) = delete;

    std::string sessionDir() const { return m_folder.file("session"); }
    vantor::test::SessionPlayer &player() { return m_player; }
    // The session's moment: its station's, or where the journal stands between stations.
    long long now() const
    {
        const vantor::Station *station = m_player.station();
        return station ? m_journal.sessionTime(station->now()) : m_journal.lastTime();
    }

    // The rows of the way the session goes now, or of branch `branch`.
    std::string rows(int branch = 0)
    {
        m_records.flush();
        vantor::RecordFilter all;
        all.abandoned = true;
        const vantor::JournalDbReader reader(m_work.file("Journal.db"));
        std::vector<EventRecord> events;
        std::vector<BatchRecord> batches;
        std::vector<vantor::HistorianSample> samples;
        for (const vantor::HistorianSample &h : reader.historian("session", {}, all))
            if (h.branch == branch)
                samples.push_back(h);
        for (const EventRecord &e : reader.events("session", all))
            if (e.branch == branch)
                events.push_back(e);
        for (const BatchRecord &b : reader.batches("session", all))
            if (b.branch == branch)
                batches.push_back(b);
        return comparable(events, batches, samples);
    }
    // What a replay of the session's journal keeps, run on to the session's moment.
    std::string replayed() const
    {
        TempDir dir;
        vantor::session::copyStartingFiles(sessionDir(), dir.path());
        std::ostringstream script;
        EXPECT_TRUE(vantor::exportSession(sessionDir(), script).ok);
        {
            vantor::Journal journal(dir.file("journal"));
            vantor::RecordKeeper records(dir.file("Journal.db"), "session", &journal);
            std::ostringstream out;
            vantor::ScriptRunner replay(dir.path(), out);
            replay.setJournal(&journal);
            replay.subscribe(&records);
            replay.replayOnly();
            std::istringstream in(script.str());
            EXPECT_NE(replay.run(in), 2) << out.str();
            if (const vantor::Station *station = replay.running()) {
                const long long at = journal.sessionTime(station->now());
                std::istringstream on("wait " + vantor::scriptSeconds(now() - at) + "\n");
                if (now() > at)
                    replay.run(on);
            }
        }
        const vantor::JournalDbReader reader(dir.file("Journal.db"));
        return comparable(reader.events("session"), reader.batches("session"),
                          reader.historian("session", {}));
    }
    // The live listing, as the console asks for it, holds the live way only.
    std::string listed()
    {
        m_records.flush();
        const vantor::JournalDbReader reader(m_work.file("Journal.db"));
        return comparable(reader.events("session"), reader.batches("session"),
                          reader.historian("session", {}));
    }

private:
    TempDir m_work, m_folder;
    vantor::test::SessionPlayer m_player;
    vantor::Journal m_journal;
    vantor::RecordKeeper m_records;
};

class RecordsOfRebuiltSessions : public ::testing::TestWithParam<int>
{
};

} // namespace

// Every random session, taken back and loaded from snapshots at random moments: after each,
// the live rows are the replay's, and the way left is kept whole as the next branch.
TEST_P(RecordsOfRebuiltSessions, AreWhatAReplayKeeps)
{
    const auto seed = static_cast<std::uint64_t>(GetParam());
    RecordedSession session(seed);
    vantor::test::Random random(seed * 7907);
    // Each way left that kept rows, as its rows were when it was left.
    std::map<int, std::string> branches;
    bool saved = false;
    std::string printed;
    while (session.player().step(printed)) {
        if (!session.player().station() || !random.chance(8))
            continue;
        if (!saved) {
            ASSERT_EQ(session.player().line("snapshot save kept"), "");
            saved = true;
            continue;
        }
        const std::string before = session.rows();
        if (random.chance(30)) {
            ASSERT_EQ(session.player().line("snapshot load kept"), "");
        } else {
            const long long to = random.below(static_cast<int>(session.now() + 1));
            ASSERT_EQ(session.player().line("backtrack " + vantor::scriptSeconds(to)), "");
        }
        // A way that kept no rows leaves no branch.
        const int branch = static_cast<int>(branches.size()) + 1;
        if (!before.empty())
            branches[branch] = before;
        const std::string live = session.rows();
        const std::string replayed = session.replayed();
        ASSERT_TRUE(live == replayed)
            << "after branch " << branch << ": " << vantor::test::firstDifference(replayed, live);
        EXPECT_TRUE(session.listed() == live);
    }
    const std::string live = session.rows();
    const std::string replayed = session.replayed();
    EXPECT_TRUE(live == replayed) << "at the end: "
                                  << vantor::test::firstDifference(replayed, live);
    for (const auto &[branch, rows] : branches)
        EXPECT_TRUE(session.rows(branch) == rows) << "branch " << branch;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RecordsOfRebuiltSessions, ::testing::Range(1, 301));
