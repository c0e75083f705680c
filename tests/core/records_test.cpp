#include "production/phases.h"
#include "records_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace vantor;
using ::testing::ElementsAre;

namespace {

// Bins 1 and 3 at 10 and 20 kg, an additive, 5 s of mixing, 3 s of unloading.
Recipe workedRecipe()
{
    Recipe r;
    r.NAME = "СМЕСЬ";
    r.BUN[0] = r.BUN[2] = true;
    r.W[0] = 10;
    r.W[2] = 20;
    r.ADD = true;
    r.MIX = true;
    r.TIME = 5;
    r.UNLD = true;
    r.TUNLD = 3;
    return r;
}

// What the test sees of the sequencer from outside, a batch at a time: the moments its
// phases change (on the sequencer's whole seconds) and the weights it records.
struct Watched
{
    std::int64_t start = -1;
    std::int64_t additiveFrom = -1;
    std::int64_t additiveTo = -1;
    std::int64_t mixingFrom = -1;
    std::int64_t mixingTo = -1;
    std::int64_t unloadFrom = -1;
    std::int64_t end = -1;
    std::array<int, 4> weights{};
};

struct RecordsTest : test::RecordsFixture
{
    // Runs the station half a second at a time until the run ends (at most 5 minutes),
    // opening and closing the hatch when the mixer asks, and notes what the sequencer did.
    std::map<int, Watched> runWatching()
    {
        std::map<int, Watched> seen;
        BatchState before = batch();
        for (int i = 0; i < 600 && batch().Running; ++i) {
            halfSecond();
            const BatchState &now = batch();
            const std::int64_t t = station->now();
            if (now.DoserBatch != before.DoserBatch && now.DoserStep >= DoseStep::bin1
                && now.DoserStep <= DoseStep::bin4)
                seen[now.DoserBatch].start = t;
            if (before.DoserStep >= DoseStep::bin1 && before.DoserStep <= DoseStep::bin4
                && now.DoserStep != before.DoserStep) {
                const auto bin = static_cast<std::size_t>(before.DoserStep - 1);
                seen[now.DoserBatch].weights[bin] = now.BinWeight[bin];
            }
            const int m = now.MixerBatch;
            const auto entered
                = [&](int phase) { return now.MixerPhase == phase && before.MixerPhase != phase; };
            if (entered(MixPhase::additiveRequested)) {
                seen[m].additiveFrom = t;
                touch("Button1"); // open the hatch
            }
            if (entered(MixPhase::waitHatchClosed))
                touch("Button9"); // and close it
            if (entered(MixPhase::hatchClosing))
                seen[m].additiveTo = t;
            if (entered(MixPhase::mixing))
                seen[m].mixingFrom = t;
            if (before.MixerPhase == MixPhase::mixing && now.MixerPhase != MixPhase::mixing)
                seen[m].mixingTo = t;
            if (entered(MixPhase::waitGateOpen))
                seen[m].unloadFrom = t;
            if (entered(MixPhase::finish))
                seen[m].end = t;
            before = now;
        }
        return seen;
    }
};

} // namespace

TEST_F(RecordsTest, AWorkedRunKeepsEachBatchAsTheSequencerMadeIt)
{
    addRecipe(workedRecipe());
    startRecorded();
    startRun(0, 2);
    const std::map<int, Watched> seen = runWatching();
    ASSERT_FALSE(batch().Running);

    const std::vector<BatchRecord> records = batchRecords();
    ASSERT_EQ(records.size(), 2u);
    for (const BatchRecord &r : records) {
        SCOPED_TRACE("batch " + std::to_string(r.batch));
        const Watched &w = seen.at(r.batch);
        EXPECT_EQ(r.session, "s1");
        EXPECT_EQ(r.run, 1);
        EXPECT_EQ(r.recipe, "СМЕСЬ");
        EXPECT_EQ(r.startMs, w.start);
        EXPECT_EQ(r.endMs, w.end);
        EXPECT_EQ(r.cycleMs, w.end - w.start);
        EXPECT_TRUE(r.bins[0].used && r.bins[2].used);
        EXPECT_FALSE(r.bins[1].used || r.bins[3].used);
        EXPECT_EQ(r.bins[0].targetKg, 10);
        EXPECT_EQ(r.bins[2].targetKg, 20);
        EXPECT_EQ(r.bins[0].actualKg, w.weights[0]);
        EXPECT_EQ(r.bins[2].actualKg, w.weights[2]);
        EXPECT_GE(r.bins[0].actualKg, 10);
        // 1 kg each half second, and the doser's own steps around it.
        EXPECT_GE(r.bins[0].dosingMs, 10 * 500);
        EXPECT_GE(r.bins[2].dosingMs, 20 * 500);
        EXPECT_EQ(r.additiveWaitMs, w.additiveTo - w.additiveFrom);
        EXPECT_EQ(r.mixingMs, w.mixingTo - w.mixingFrom);
        EXPECT_GE(r.mixingMs, 5000);
        EXPECT_EQ(r.unloadingMs, w.end - w.unloadFrom);
        EXPECT_EQ(r.idealMs, (10 + 20) * 500 + 2 * 4000 + 17000 + 5000 + 2 * 3000);
        EXPECT_GE(r.cycleMs - r.additiveWaitMs, r.idealMs) << "none is quicker";
        EXPECT_EQ(r.pauses, 0);
        EXPECT_EQ(r.faults, "");
        EXPECT_EQ(r.startWall.rfind("wall-", 0), 0u);
    }
    // The second batch is weighed while the first one mixes, and the mixer's motor waits
    // while the scale weighs: the first one's mixing takes longer.
    EXPECT_LT(records[1].startMs, records[0].endMs);
    EXPECT_GT(records[0].mixingMs, records[1].mixingMs);
    EXPECT_THAT(kinds(), ElementsAre("run_started", "run_ended"));
    EXPECT_EQ(eventRecords().front().text, "recipe СМЕСЬ, 2 batches");

    // A batch is in a time range by its end.
    const JournalDbReader reader(dbPath());
    RecordFilter after;
    after.fromMs = records[0].endMs + 1;
    ASSERT_EQ(reader.batches("s1", after).size(), 1u);
    EXPECT_EQ(reader.batches("s1", after)[0].batch, 2);
    RecordFilter named;
    named.text = "СМЕСЬ";
    EXPECT_EQ(reader.batches("s1", named).size(), 2u);
    named.text = "БЕТОН";
    EXPECT_TRUE(reader.batches("s1", named).empty());
    EXPECT_TRUE(reader.batches("s2").empty());
    EXPECT_EQ(eventRecords().back().text, "2 batches made");
}

TEST_F(RecordsTest, PausesAndFaultStopsAreJournalledAndCountedInTheirBatch)
{
    addRecipe(workedRecipe());
    startRecorded();
    startRun(0, 1);
    untilDoser(3, WeighPhase::feed);
    touch("StartB"); // the operator pauses
    seconds(4);
    touch("StartB"); // and continues
    seconds(2);
    ASSERT_EQ(station->malfunction("feeder3", true), "");
    seconds(3);
    ASSERT_TRUE(batch().Paused);
    ASSERT_EQ(station->malfunction("feeder3", false), "");
    seconds(2);
    touch("StartB");
    runWatching();

    EXPECT_THAT(kinds(),
                ElementsAre("run_started", "paused", "continued", "malfunction_on", "fault_stop",
                            "malfunction_off", "continued", "run_ended"));
    RecordFilter faults;
    faults.kind = "fault_stop";
    EXPECT_EQ(eventRecords(faults).at(0).text, "bin 3 feeder");
    const std::vector<BatchRecord> records = batchRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].pauses, 2);
    EXPECT_EQ(records[0].pausedMs,
              4000 + 2000 + (eventRecords().at(6).plantMs - eventRecords().at(4).plantMs - 2000));
    EXPECT_EQ(records[0].faults, "malfunction feeder3; fault stop: bin 3 feeder");
}

TEST_F(RecordsTest, EventsOfTheStationAreJournalledWithTheirTimes)
{
    writeSettings("[Пароли]\n");
    addRecipe(workedRecipe());
    startRecorded();
    seconds(2);
    ASSERT_EQ(station->malfunction("bin2_empty", true), "");
    seconds(1);
    ASSERT_EQ(station->malfunction("packer_full", true, 2000), "");
    seconds(3);
    // A new recipe password, through the lock's own page.
    touch("iSL2");
    touch("dxfCB12");
    type("593");
    enter();
    touch("dxfCB12");
    type("777");
    enter();
    // The recipe deleted on the recipe page.
    touch("dxfCB11");
    seconds(1);

    const std::vector<EventRecord> events = eventRecords();
    std::vector<std::pair<std::string, std::string>> got;
    got.reserve(events.size());
    for (const EventRecord &e : events)
        got.emplace_back(e.kind, e.text);
    using P = std::pair<std::string, std::string>;
    EXPECT_THAT(
        got,
        ElementsAre(P{"malfunction_on", "bin2_empty"}, P{"bin_empty", "bin 2 empty"},
                    P{"malfunction_on", "packer_full"}, P{"packer_full", "packer hopper full"},
                    P{"password_changed", "recipe password"}, P{"recipe_deleted", "СМЕСЬ"}));
    EXPECT_EQ(events[0].plantMs, 2000);
    EXPECT_EQ(events[2].plantMs, 5000) << "a delayed malfunction at the moment it comes on";
    for (const EventRecord &e : events)
        EXPECT_NE(e.text.find("777"), 0u);

    RecordFilter range;
    range.fromMs = 2500;
    range.toMs = 5000;
    EXPECT_THAT(kinds(range), ElementsAre("bin_empty", "malfunction_on"));
    RecordFilter text;
    text.text = "packer";
    EXPECT_THAT(kinds(text), ElementsAre("malfunction_on", "packer_full"));
}

TEST_F(RecordsTest, SettingsThatCannotBeWrittenAtShutdownAreJournalled)
{
    // A directory in the settings file's place: it can be neither read nor replaced.
    std::filesystem::create_directory(dir.file("Vantor.ini"));
    startRecorded();
    seconds(1);
    EXPECT_FALSE(close());
    EXPECT_THAT(kinds(), ElementsAre("settings_not_writable"));
    EXPECT_EQ(eventRecords().at(0).text, dir.file("Vantor.ini"));
    EXPECT_EQ(eventRecords().at(0).plantMs, 1000);
}
