// The historian keeps the session's trends on plant time: a jumped hour has its seconds.
#include "records/historian.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace vantor;

namespace {

// Bins 1 and 3 and no additive: a run that goes on through the hour by itself.
Recipe hourRecipe()
{
    Recipe r;
    r.NAME = "ЧАС";
    r.BUN[0] = r.BUN[2] = true;
    r.W[0] = 10;
    r.W[2] = 20;
    r.MIX = true;
    r.TIME = 5;
    r.UNLD = true;
    r.TUNLD = 3;
    return r;
}

using Values = std::map<std::string, std::int64_t>;

// A tag's value at `ms` by the change-only rows: the last row at or before it.
Values stepAt(const std::vector<HistorianSample> &rows, std::int64_t ms)
{
    Values values;
    for (const HistorianSample &row : rows) {
        if (row.plantMs <= ms)
            values[row.tag] = row.value;
    }
    return values;
}

struct HistorianTest : test::RecordsFixture
{
};

} // namespace

// The same run twice from the same files: one jumps an hour, the other is looked at each
// second; the jumped one's historian holds what the other showed, second by second.
TEST_F(HistorianTest, AJumpedHourHasTheValueOfEachPlantSecond)
{
    addRecipe(hourRecipe());
    test::TempDir stepped;
    std::filesystem::copy(dir.path(), stepped.path(), std::filesystem::copy_options::recursive);

    station = std::make_unique<Station>(stepped.path());
    station->start();
    startRun(0, 99);
    station->advance(1000 - station->now() % 1000);
    std::map<std::int64_t, Values> shown;
    for (int second = 0; second <= 3600; ++second) {
        for (const auto &[tag, value] : historianTags(*station))
            shown[station->now()][tag] = value;
        seconds(1);
    }
    station.reset();

    startRecorded();
    startRun(0, 99);
    station->jump(3600 * 1000 + 2000);
    keeper->flush();
    const std::vector<HistorianSample> rows = JournalDbReader(dbPath()).historian("s1", {});
    ASSERT_FALSE(rows.empty());

    int batchesSeen = 0;
    for (const auto &[ms, values] : shown) {
        ASSERT_EQ(stepAt(rows, ms), values) << "at " << ms << " ms";
        batchesSeen = static_cast<int>(values.at("MixerBatch"));
    }
    // The hour was worked, not idle: many batches went by, the oven warmed.
    EXPECT_GT(batchesSeen, 30);
    EXPECT_GT(stepAt(rows, shown.rbegin()->first).at("OvenTemperature"),
              stepAt(rows, 0).at("OvenTemperature"));
}

// Change-only: a value that stays is stored once, and the tags are the numeric names of
// `print`, lists by item.
TEST_F(HistorianTest, StoresAValueOnlyWhenItChanges)
{
    startRecorded();
    seconds(30);
    const JournalDbReader reader(dbPath());
    const std::vector<HistorianSample> rows = reader.historian("s1", {"SpeedStep", "BinWeight2"});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].tag, "BinWeight2");
    EXPECT_EQ(rows[1].tag, "SpeedStep");
    const std::vector<std::string> tags = reader.historianTags("s1");
    for (const char *tag : {"ScaleWeight", "OvenTemperature", "SetPoint", "SpeedStep", "DoserBatch",
                            "MixerBatch", "BinWeight1", "BinWeight4", "Running"})
        EXPECT_NE(std::find(tags.begin(), tags.end(), tag), tags.end()) << tag;
    EXPECT_EQ(std::find(tags.begin(), tags.end(), "SelectedRecipe"), tags.end());
}
