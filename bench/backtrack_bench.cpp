// What a recorded session costs by its length (1, 8, 24 and 100 hours of a shift): running
// it headless, taking it back 30 s (the station rebuilt from the starting files and the
// journal replayed) and loading a snapshot taken at its end, with Journal.db's records
// kept as the panel keeps them (the replay's rows replace the live ones).
#include "recipe_db.h"
#include "records/record_keeper.h"
#include "script_runner.h"
#include "session/journal.h"
#include "session/session_folder.h"
#include "station.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

using namespace vantor;

namespace {

std::string freshDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// A shift of `hours`: a look at the recipe page and a rocker step every minute, and a run
// of three batches started every twenty minutes.
std::string shift(int hours)
{
    std::string script = "start\n";
    for (int minute = 0; minute < 60 * hours; ++minute) {
        if (minute % 20 == 0)
            script += "touch iSL2\ntouch dxfColorButton8\ntouch StartB\ntype \"3\"\nenter\n";
        script += "touch iSL2\ndown iSwitchRocker3Way1\nwait 0.5\ntouch iSL1\nwait 59.5\n";
    }
    return script;
}

// A recorded session with its records, as the panel holds one.
struct RecordedSession
{
    std::string work = freshDir();
    std::string folder = freshDir() + "/session";
    std::ostringstream out;
    std::unique_ptr<Journal> journal;
    std::unique_ptr<RecordKeeper> records;
    std::unique_ptr<ScriptRunner> runner;

    explicit RecordedSession(bool keepRecords)
    {
        bench::writeRecipes(work + "/Recepts.edb", 100);
        journal = std::make_unique<Journal>(session::begin(work, folder));
        records = std::make_unique<RecordKeeper>(work + "/Journal.db", "bench", journal.get());
        runner = std::make_unique<ScriptRunner>(work, out);
        runner->setJournal(journal.get());
        if (keepRecords)
            runner->subscribe(records.get());
    }
    ~RecordedSession()
    {
        runner.reset();
        records.reset();
        journal.reset();
        std::filesystem::remove_all(work);
        std::filesystem::remove_all(std::filesystem::path(folder).parent_path());
    }
    RecordedSession(const RecordedSession &) = delete;
    RecordedSession &operator=(const RecordedSession &) = delete;

    bool run(const std::string &script)
    {
        std::istringstream in(script);
        return runner->run(in) == 0 && runner->running();
    }
};

void byLength(benchmark::internal::Benchmark *b)
{
    b->ArgName("hours")->Arg(1)->Arg(8)->Arg(24)->Arg(100)->Unit(benchmark::kMillisecond);
}

} // namespace

// The shift run headless on the virtual clock, as vantor-sim runs it, with the records kept
// or not.
static void BM_HeadlessShift(benchmark::State &state)
{
    const std::string script = shift(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        RecordedSession session(state.range(1) != 0);
        if (!session.run(script))
            return state.SkipWithError(("the shift does not run: " + session.out.str()).c_str());
    }
}
BENCHMARK(BM_HeadlessShift)
    ->ArgNames({"hours", "records"})
    ->ArgsProduct({{1, 8, 24, 100}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Taken back 30 s from the end, the records kept.
static void BM_Backtrack30s(benchmark::State &state)
{
    const int hours = static_cast<int>(state.range(0));
    RecordedSession session(true);
    if (!session.run(shift(hours)))
        return state.SkipWithError(("the shift does not run: " + session.out.str()).c_str());
    const std::string back = "backtrack " + std::to_string(hours * 3600 - 30) + "\n";
    for (auto _ : state) {
        if (!session.run(back))
            return state.SkipWithError(("the backtrack failed: " + session.out.str()).c_str());
    }
}
BENCHMARK(BM_Backtrack30s)->Apply(byLength)->Iterations(3);

// A snapshot taken at the end, loaded again and again, the records kept.
static void BM_SnapshotLoad(benchmark::State &state)
{
    RecordedSession session(true);
    if (!session.run(shift(static_cast<int>(state.range(0))) + "snapshot save end\n"))
        return state.SkipWithError(("the shift does not run: " + session.out.str()).c_str());
    for (auto _ : state) {
        if (!session.run("snapshot load end\n"))
            return state.SkipWithError(("the load failed: " + session.out.str()).c_str());
    }
}
BENCHMARK(BM_SnapshotLoad)->Apply(byLength)->Iterations(3);
