// How fast the core runs station time, what a settings round trip costs, and what the
// recipe page costs with a large recipe table.
#include "main_form.h"
#include "plant/mimic.h"
#include "plant/plant.h"
#include "recipe_db.h"
#include "shell/password.h"
#include "shell/settings_file.h"
#include "station.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

using namespace vantor;

namespace {

std::string freshDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// Work directories whose Recepts.edb holds N recipes: made once per size, since 100,000
// rows take a while to write, and removed at exit.
class RecipeDirs
{
public:
    RecipeDirs() = default;
    RecipeDirs(const RecipeDirs &) = delete;
    RecipeDirs &operator=(const RecipeDirs &) = delete;
    ~RecipeDirs()
    {
        for (const auto &[count, dir] : m_dirs)
            std::filesystem::remove_all(dir);
    }
    const std::string &of(int count)
    {
        auto it = m_dirs.find(count);
        if (it == m_dirs.end()) {
            std::string dir = freshDir();
            bench::writeRecipes(dir + "/Recepts.edb", count);
            it = m_dirs.emplace(count, std::move(dir)).first;
        }
        return it->second;
    }

private:
    std::map<int, std::string> m_dirs;
};

RecipeDirs recipeDirs;

// A started station showing the recipe page over `count` recipes; false when the grid
// does not list them all.
bool showRecipePage(Station &station, int count)
{
    station.start();
    station.touch("iSL2");
    return station.form().DBGrid1.shownRows().size() == static_cast<std::size_t>(count);
}

} // namespace

// One simulation step with the full mimic refresh, the work of every 500 ms.
static void BM_SimulationTick(benchmark::State &state)
{
    MainForm form;
    Plant plant(form.mimic);
    Mimic mimic(form.mimic, plant);
    plant.SetOutput(2);
    plant.SetOutput(7);
    for (auto _ : state) {
        plant.simulate();
        plant.setInput(in::HatchClosed, !TestBit(in::HatchClosed, plant.InWord));
        mimic.ShowInputs();
        mimic.ShowFaults();
        mimic.ShowOutputs();
        mimic.ShowGates();
        mimic.ShowSpeed(100);
        mimic.ShowOvenTemperature();
    }
}
BENCHMARK(BM_SimulationTick);

// An hour of station time with the oven line on and the keyboard sliding now and then.
static void BM_StationHour(benchmark::State &state)
{
    const std::string dir = freshDir();
    for (auto _ : state) {
        Station station(dir);
        station.start();
        station.touch("iSR1");
        for (int minute = 0; minute < 60; ++minute) {
            station.touch("iSL4");
            station.touch("Button2");
            station.touch("Form2.Button52");
            station.advance(60'000);
        }
        benchmark::DoNotOptimize(station.plant().PreBunkerLevel1);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StationHour)->Unit(benchmark::kMillisecond);

// Start-up read and shutdown write of the settings file.
static void BM_SettingsRoundTrip(benchmark::State &state)
{
    const std::string dir = freshDir();
    SettingsFile file(dir + "/Vantor.ini");
    std::vector<std::string> problems;
    file.save(Settings{});
    for (auto _ : state) {
        Settings s = file.load(problems);
        file.save(s);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsRoundTrip)->Unit(benchmark::kMicrosecond);

// Another program's write to the recipe file: a row stored, or taken out again.
static void writeElsewhere(const std::string &dir, bool store)
{
    sqlite3 *db = nullptr;
    sqlite3_open((dir + "/Recepts.edb").c_str(), &db);
    sqlite3_exec(db,
                 store ? "INSERT INTO Recepts (NAME) VALUES ('ЯЯЯ')"
                       : "DELETE FROM Recepts WHERE NAME = 'ЯЯЯ'",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The touch that opens the recipe page and the grid lists the table. Between iterations,
// untimed, the mimic's switch closes the table again; with the second argument 1 another
// program also writes to the file, so that every opening reads the list anew, as the first
// opening after a start does.
static void BM_OpenRecipePage(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const bool changedElsewhere = state.range(1) != 0;
    const std::string dir = recipeDirs.of(count);
    Station station(dir);
    if (!showRecipePage(station, count))
        return state.SkipWithError("the recipe page does not list every recipe");
    station.touch("iSL1");
    bool store = true;
    for (auto _ : state) {
        if (changedElsewhere) {
            writeElsewhere(dir, store);
            store = !store;
        }
        const auto start = std::chrono::steady_clock::now();
        station.touch("iSL2");
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        station.touch("iSL1");
    }
    if (!store)
        writeElsewhere(dir, false);
}
BENCHMARK(BM_OpenRecipePage)
    ->ArgNames({"recipes", "changed_elsewhere"})
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->Args({10'000, 1})
    ->Args({100'000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Events while the recipe page shows: a step of the rocker moves the highlighted row,
// down and up in turn; a touch on the title caption changes nothing. Neither should cost
// more with more recipes.
static void BM_RockerStepOnRecipePage(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    Station station(recipeDirs.of(count));
    if (!showRecipePage(station, count))
        return state.SkipWithError("the recipe page does not list every recipe");
    const std::string rocker = "iSwitchRocker3Way1";
    station.rockerClick(rocker, false);
    const int moved = station.form().DBGrid1.current;
    station.rockerClick(rocker, true);
    if (moved != 1 || station.form().DBGrid1.current != 0)
        return state.SkipWithError("the rocker does not move the highlighted row");
    bool down = true;
    for (auto _ : state) {
        station.rockerClick(rocker, !down);
        down = !down;
    }
}
BENCHMARK(BM_RockerStepOnRecipePage)
    ->Arg(100)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);

static void BM_CaptionTouchOnRecipePage(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    Station station(recipeDirs.of(count));
    if (!showRecipePage(station, count))
        return state.SkipWithError("the recipe page does not list every recipe");
    for (auto _ : state)
        station.touch("Panel19");
}
BENCHMARK(BM_CaptionTouchOnRecipePage)
    ->Arg(100)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);

// A touch on a row: the table steps there a record at a time, as the rocker would, so a
// touch from the first row onto the last costs most. First and last in turn.
static void BM_RowTouchOnRecipePage(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    Station station(recipeDirs.of(count));
    if (!showRecipePage(station, count))
        return state.SkipWithError("the recipe page does not list every recipe");
    const Grid &grid = station.form().DBGrid1;
    const auto touchRow = [&](int row) { station.rowClick("DBGrid1", row); };
    touchRow(count - 1);
    if (grid.current != count - 1)
        return state.SkipWithError("a touch on the last row does not make it current");
    bool toFirst = true;
    for (auto _ : state) {
        touchRow(toFirst ? 0 : count - 1);
        toFirst = !toFirst;
    }
}
BENCHMARK(BM_RowTouchOnRecipePage)
    ->Arg(100)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);

// What a lock's check costs, which the panel waits for on its window thread: verifying
// the stored hash of the password. earlier:0 a hash as the station stores it now;
// earlier:1 one of the 64 MiB hashes that earlier versions stored.
static void BM_PasswordVerify(benchmark::State &state)
{
    const std::string stored = state.range(0) == 0
        ? hashPassword("593")
        : "$argon2id$v=19$m=65536,t=2,p=1$yBWzjZinwXXhURIwnJGlOw$"
          "X0OCZAZrsDUqcEcOXAMK2NXE9b6TJhfUnkkorLg2zbA";
    for (auto _ : state) {
        if (!passwordMatches(stored, "593"))
            return state.SkipWithError("the stored hash does not match its password");
    }
}
BENCHMARK(BM_PasswordVerify)->ArgName("earlier")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The touch on "ВВОД" after the recipe lock's password, with the password stored as the
// station stores it: the whole event, from the touch to the green lock. Between iterations,
// untimed, the mimic's switch and the recipe page close the lock and the password is typed.
static void BM_RecipeLockOpening(benchmark::State &state)
{
    const std::string dir = freshDir();
    Settings settings;
    settings.RecipePassword = hashPassword("593");
    SettingsFile(dir + "/Vantor.ini").save(settings);
    Station station(dir);
    station.start();
    for (auto _ : state) {
        station.touch("iSL1");
        station.touch("iSL2");
        station.touch("dxfCB12");
        for (const char *digit : {"5", "9", "3"})
            station.touch("Form2." + Keyboard::keyFor(digit));
        const auto start = std::chrono::steady_clock::now();
        station.touch("Form2.Button51");
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (station.form().dxfCB12.color != Color::clGreen) {
            state.SkipWithError("the password does not open the lock");
            break;
        }
        station.advance(1000);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RecipeLockOpening)->UseManualTime()->Unit(benchmark::kMillisecond);
