// How fast the core runs station time, and what a settings round trip costs.
#include "main_form.h"
#include "plant/mimic.h"
#include "plant/plant.h"
#include "shell/settings_file.h"
#include "station.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

using namespace vantor;

namespace {

std::string freshDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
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
