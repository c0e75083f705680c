// What the records cost: an hour of production observed by the record keeper, with its
// batch rows and events written to Journal.db as they happen, and the writing of one
// event's rows alone.
#include "recipe_db.h"
#include "records/journal_db_reader.h"
#include "records/journal_db_writer.h"
#include "records/record_keeper.h"
#include "script_runner.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

using namespace vantor;

namespace {

std::string freshDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// A run of a hundred batches of the second recipe (no additive: nobody opens the hatch),
// started at once, and an hour of it.
constexpr const char *producingHour = "start\ntouch iSL2\nrow DBGrid1 2\ntouch dxfColorButton8\n"
                                      "touch StartB\ntype \"100\"\nenter\nwait 3600\n";

} // namespace

static void BM_RecordedProducingHour(benchmark::State &state)
{
    const std::string work = freshDir();
    bench::writeRecipes(work + "/Recepts.edb", 10);
    for (auto _ : state) {
        std::filesystem::remove(work + "/Journal.db");
        std::ostringstream out;
        RecordKeeper records(work + "/Journal.db", "bench", nullptr);
        ScriptRunner runner(work, out);
        runner.subscribe(&records);
        std::istringstream script(producingHour);
        if (runner.run(script) != 0)
            return state.SkipWithError(("the hour does not run: " + out.str()).c_str());
        benchmark::DoNotOptimize(runner.running());
    }
    // The rows of the last hour, to show what was written.
    const JournalDbReader reader(work + "/Journal.db");
    state.counters["batches"] = static_cast<double>(reader.batches("bench").size());
    state.counters["events"] = static_cast<double>(reader.events("bench").size());
    // CPU time per second of plant time.
    state.counters["per_plant_s"] = benchmark::Counter(
        3600, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    std::filesystem::remove_all(work);
}
BENCHMARK(BM_RecordedProducingHour)->Unit(benchmark::kMillisecond);

// One station event that ends a batch: its batch row and its event row, committed together.
static void BM_BatchEndWritten(benchmark::State &state)
{
    const std::string work = freshDir();
    JournalDbWriter writer(work + "/Journal.db", [](const std::string &) {});
    writer.beginSession("bench", wallClockNow());
    BatchRecord b;
    b.session = "bench";
    b.recipe = "СМЕСЬ";
    b.bins[0] = {true, 40, 40, 20000};
    b.bins[2] = {true, 20, 20, 10000};
    b.startWall = b.endWall = wallClockNow();
    for (auto _ : state) {
        ++b.batch;
        writer.addBatch(b);
        writer.addEvent({"bench", b.batch, b.endWall, eventKind::runEnded, "1 batch made"});
        writer.commit();
    }
    std::filesystem::remove_all(work);
}
BENCHMARK(BM_BatchEndWritten)->Unit(benchmark::kMicrosecond);
