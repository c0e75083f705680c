// The station's tick with the Modbus server beside it: alone, and with a client that reads
// every mapped value ten times a second, as a SCADA screen polls. The two figures should
// differ only by the cost of the requests answered, a few microseconds each.
#include "recipe_db.h"
#include "register_map.h"
#include "server.h"
#include "station.h"

#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace vantor;

namespace {

std::string freshDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// A station producing a long run of the first recipe, so that every tick doses or mixes.
void startRun(Station &station)
{
    station.start();
    station.touch("iSL2");
    station.touch("dxfColorButton8");
    station.touch("StartB");
    station.touch("Form2." + Keyboard::keyFor("9"));
    station.touch("Form2." + Keyboard::keyFor("9"));
    station.touch("Form2.Button51");
}

// Reads all input registers, discrete inputs and coils every 100 ms until told to stop.
void poll(int port, const std::atomic<bool> &stop)
{
    modbus_t *context = modbus_new_tcp("127.0.0.1", port);
    if (modbus_connect(context) == 0) {
        std::uint16_t registers[125];
        std::uint8_t bits[modbus::discreteInputCount];
        while (!stop) {
            modbus_read_input_registers(
                context, 0, static_cast<int>(modbus::inputRegisters().size()), registers);
            modbus_read_input_bits(context, 0, modbus::discreteInputCount, bits);
            modbus_read_bits(context, 0, modbus::coilCount(), bits);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    modbus_close(context);
    modbus_free(context);
}

// A fresh directory with one recipe, removed when the benchmark is done with it.
struct RecipeDir
{
    RecipeDir()
        : path(freshDir())
    {
        bench::writeRecipes(path + "/Recepts.edb", 1);
    }
    RecipeDir(const RecipeDir &) = delete;
    RecipeDir &operator=(const RecipeDir &) = delete;
    ~RecipeDir() { std::filesystem::remove_all(path); }
    std::string path;
};

// A producing station with the server beside it, read-only.
struct Served
{
    Served() { startRun(station); }

    // False, with the reason given to the benchmark, when the server cannot listen.
    bool listening(benchmark::State &state)
    {
        std::string error;
        if (!server.listen(error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        server.setAccess({[this] { return &station; }, {}, false});
        return true;
    }

    RecipeDir dir;
    Station station{dir.path};
    modbus::Server server{{"127.0.0.1", "0"}};
};

} // namespace

// One 500 ms tick of a producing station, with the server watched between ticks and no
// client.
static void BM_TickServedAlone(benchmark::State &state)
{
    Served served;
    if (!served.listening(state))
        return;
    Station &station = served.station;
    modbus::Server &server = served.server;
    for (auto _ : state) {
        station.advance(500);
        server.serveFor(std::chrono::milliseconds(0));
    }
}
BENCHMARK(BM_TickServedAlone)->Unit(benchmark::kMicrosecond);

// The same with a client polling ten times a second of real time.
static void BM_TickWithPollingClient(benchmark::State &state)
{
    Served served;
    if (!served.listening(state))
        return;
    Station &station = served.station;
    modbus::Server &server = served.server;
    const std::string address = server.address();
    const int port = std::stoi(address.substr(address.rfind(':') + 1));
    std::atomic<bool> stop = false;
    std::atomic<bool> finished = false;
    std::thread client([port, &stop, &finished] {
        poll(port, stop);
        finished = true;
    });
    for (auto _ : state) {
        station.advance(500);
        server.serveFor(std::chrono::milliseconds(0));
    }
    stop = true;
    // The client's last request still wants its answer.
    while (!finished)
        server.serveFor(std::chrono::milliseconds(10));
    client.join();
}
BENCHMARK(BM_TickWithPollingClient)->Unit(benchmark::kMicrosecond)->MinTime(3);
