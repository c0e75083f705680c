// What taking a recorded session back costs: the station rebuilt from the starting files
// and three hours of journal replayed, with Journal.db's records kept or not (kept, the
// replay's rows replace the live ones). The budget is one second.
#include "recipe_db.h"
#include "records/record_keeper.h"
#include "script_runner.h"
#include "session/journal.h"
#include "session/session_folder.h"
#include "station.h"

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

// Three hours of a shift: a look at the recipe page and a rocker step every minute, and a
// run of three batches started every twenty minutes.
std::string threeHourShift()
{
    std::string script = "start\n";
    for (int minute = 0; minute < 180; ++minute) {
        if (minute % 20 == 0)
            script += "touch iSL2\ntouch dxfColorButton8\ntouch StartB\ntype \"3\"\nenter\n";
        script += "touch iSL2\ndown iSwitchRocker3Way1\nwait 0.5\ntouch iSL1\nwait 59.5\n";
    }
    return script;
}

} // namespace

static void BM_BacktrackThreeHourSession(benchmark::State &state)
{
    const std::string work = freshDir();
    const std::string folder = freshDir() + "/session";
    bench::writeRecipes(work + "/Recepts.edb", 100);
    Journal journal(session::begin(work, folder));
    RecordKeeper records(work + "/Journal.db", "bench", &journal);
    std::ostringstream out;
    ScriptRunner runner(work, out);
    runner.setJournal(&journal);
    if (state.range(0))
        runner.subscribe(&records);
    std::istringstream shift(threeHourShift());
    if (runner.run(shift) != 0)
        return state.SkipWithError(("the shift does not run: " + out.str()).c_str());
    // A minute before the end: nearly the whole journal is replayed.
    for (auto _ : state) {
        std::istringstream back("backtrack 10740\n");
        if (runner.run(back) != 0 || !runner.running())
            return state.SkipWithError(("the backtrack failed: " + out.str()).c_str());
    }
    state.counters["session_s"] = static_cast<double>(journal.lastTime()) / 1000;
    std::filesystem::remove_all(work);
    std::filesystem::remove_all(std::filesystem::path(folder).parent_path());
}
BENCHMARK(BM_BacktrackThreeHourSession)
    ->ArgName("records")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
