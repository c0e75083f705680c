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

} // namespace

// One 500 ms tick of a producing station, with the server watched between ticks and no
// client.
static void BM_TickServedAlone(benchmark::State &state)
{
    const std::string dir = freshDir();
    bench::writeRecipes(dir + "/Recepts.edb", 1);
    Station station(dir);
    startRun(station);
    modbus::Server server({"127.0.0.1", "0"});
    std::string error;
    if (!server.listen(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    server.setAccess({[&station] { return &station; }, {}, false});
    for (auto _ : state) {
        station.advance(500);
        server.serveFor(std::chrono::milliseconds(0));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TickServedAlone)->Unit(benchmark::kMicrosecond);

// The same with a client polling ten times a second of real time.
static void BM_TickWithPollingClient(benchmark::State &state)
{
    const std::string dir = freshDir();
    bench::writeRecipes(dir + "/Recepts.edb", 1);
    Station station(dir);
    startRun(station);
    modbus::Server server({"127.0.0.1", "0"});
    std::string error;
    if (!server.listen(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    server.setAccess({[&station] { return &station; }, {}, false});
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
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TickWithPollingClient)->Unit(benchmark::kMicrosecond)->MinTime(3);
