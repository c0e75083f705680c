#include "modbus_client.h"
#include "register_map.h"
#include "script_runner.h"
#include "server.h"
#include "station_fixture.h"

#include <algorithm>
#include <memory>
#include <set>

using namespace vantor;
using namespace std::chrono_literals;

namespace {

// A station with a recipe, served on a free loopback port; the server's clock is the
// test's, moved by hand.
struct ServerTest : test::StationFixture
{
    modbus::Server::Clock::time_point now = modbus::Server::Clock::time_point{} + 1h;
    std::unique_ptr<modbus::Server> server;
    std::unique_ptr<ScriptRunner> commands;

    void serve(bool writable, modbus::ServerLimits limits = {})
    {
        addRecipe(twoBins());
        start();
        commands = std::make_unique<ScriptRunner>(*station);
        server = std::make_unique<modbus::Server>(modbus::Endpoint{"127.0.0.1", "0"}, limits,
                                                  [this] { return now; });
        std::string error;
        ASSERT_TRUE(server->listen(error)) << error;
        server->setAccess({[this] { return station.get(); },
                           [](const std::function<void()> &change) { change(); }, writable});
    }

    static Recipe twoBins()
    {
        Recipe r;
        r.NAME = "СМЕСЬ";
        r.BUN[0] = r.BUN[2] = true;
        r.W[0] = 40;
        r.W[2] = 20;
        r.MIX = true;
        r.TIME = 5;
        return r;
    }

    std::unique_ptr<test::ModbusClient> client() const
    {
        return std::make_unique<test::ModbusClient>(test::portOf(*server));
    }

    // What the script language says of `name`: "ok" when it holds `value`.
    std::string expectThat(const std::string &name, const std::string &value) const
    {
        return commands->answer("expect " + name + " " + value);
    }
};

int rawConnection(const modbus::Server &server)
{
    const int fd = test::rawConnection(test::portOf(server));
    EXPECT_GE(fd, 0);
    return fd;
}

// Whether the server closes the connection, while it serves.
bool closedByServer(modbus::Server &server, int fd)
{
    return test::served(server, [fd] { return test::closedByPeer(fd); });
}

// Every mapped value as the client reads it, in one go.
struct Reading
{
    std::vector<std::uint16_t> registers
        = std::vector<std::uint16_t>(modbus::inputRegisters().size());
    std::vector<std::uint8_t> inputs = std::vector<std::uint8_t>(modbus::discreteInputCount);
    std::vector<std::uint8_t> coils = std::vector<std::uint8_t>(modbus::coilCount());
    bool ok = false;
};

Reading readAll(const test::ModbusClient &c)
{
    Reading r;
    r.ok = modbus_read_input_registers(c.context(), 0, static_cast<int>(r.registers.size()),
                                       r.registers.data())
            == static_cast<int>(r.registers.size())
        && modbus_read_input_bits(c.context(), 0, static_cast<int>(r.inputs.size()),
                                  r.inputs.data())
            == static_cast<int>(r.inputs.size())
        && modbus_read_bits(c.context(), 0, static_cast<int>(r.coils.size()), r.coils.data())
            == static_cast<int>(r.coils.size());
    return r;
}

} // namespace

// Through a whole run with malfunctions coming and going, every second: each input
// register, each signal bit and each coil as the client reads it is what the script
// language prints at that instant.
TEST_F(ServerTest, ReadsEveryMappedValueAsTheScriptLanguagePrintsIt)
{
    serve(false);
    auto c = client();
    startRun(0, 2);
    std::set<int> weights;
    for (int second = 0; second < 70; ++second) {
        if (second == 8)
            commands->answer("malfunction bin3_empty on");
        if (second == 12)
            commands->answer("malfunction air on");
        if (second == 15)
            commands->answer("malfunction clear");
        const Reading r = test::served(*server, [&c] { return readAll(*c); });
        ASSERT_TRUE(r.ok) << "second " << second;

        const auto registers = modbus::inputRegisters();
        for (std::size_t i = 0; i < registers.size(); ++i) {
            const std::string name(registers[i].name);
            const int value = registers[i].kind == modbus::InputRegister::word
                ? r.registers[i]
                : static_cast<std::int16_t>(r.registers[i]);
            if (name == "RunState") {
                const std::string running = value == 0 ? "0" : "1";
                EXPECT_EQ(expectThat("Running", running), "ok") << second;
                if (value != 0) {
                    EXPECT_EQ(expectThat("Paused", value == 2 ? "1" : "0"), "ok") << second;
                }
            } else if (name == "SpeedPercent") {
                EXPECT_EQ(value, station->form().iSSV.powerOff ? 0 : station->form().iSSV.value)
                    << second;
            } else if (name.starts_with("BinWeight")) {
                const std::string all = commands->answer("print BinWeight");
                std::vector<std::string> bins(4);
                std::size_t at = all.find('=') + 1;
                for (auto &bin : bins) {
                    const std::size_t end = all.find(',', at);
                    bin = all.substr(at, end - at);
                    at = end + 1;
                }
                EXPECT_EQ(bins[name.back() - '1'], std::to_string(value)) << name << " " << second;
            } else {
                EXPECT_EQ(expectThat(name, std::to_string(value)), "ok") << second;
            }
            if (name == "CurrentWeight")
                weights.insert(value);
        }
        const std::array<unsigned, 4> words
            = {plant().InWord, plant().OutWord, plant().GateWord, plant().FaultWord};
        for (const modbus::SignalBit &bit : modbus::signalBits()) {
            const bool air = bit.word == 3 && bit.bit == fault::AirPresent;
            const bool set = air ? station->form().iLAOK.activeColor == Color::clLime
                                 : TestBit(bit.bit, words[static_cast<std::size_t>(bit.word)]);
            EXPECT_EQ(r.inputs[static_cast<std::size_t>(16 * bit.word + bit.bit)], set ? 1 : 0)
                << bit.name << " " << second;
        }
        std::string on;
        for (std::size_t i = 0; i < r.coils.size(); ++i) {
            if (r.coils[i])
                on += " " + std::string(Malfunctions::names[i]);
        }
        EXPECT_EQ(commands->answer("malfunction list"),
                  "ok malfunctions:" + (on.empty() ? std::string(" none") : on))
            << second;
        seconds(1);
    }
    // The run was seen moving: the scale filled and emptied.
    EXPECT_GE(weights.size(), 10u);
    EXPECT_EQ(*weights.begin(), 0);
}

// Each bad request gets the standard exception and changes nothing; the client is still
// answered after them.
// From the first request, as the panel shows it: its air lamp green although the fresh fault
// word's air bit is clear, and the speed display still dark.
TEST_F(ServerTest, AFreshStationIsServedAsItsPanelShowsIt)
{
    serve(false);
    auto c = client();
    const Reading r = test::served(*server, [&c] { return readAll(*c); });
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(plant().FaultWord, 0U);
    EXPECT_EQ(r.registers[3], 0) << "the fault word itself is served as it is";
    EXPECT_EQ(r.inputs[3 * 16 + fault::AirPresent], 1);
    EXPECT_TRUE(station->form().iSSV.powerOff);
    EXPECT_EQ(r.registers[11], 0);
}

TEST_F(ServerTest, RefusesWhatItDoesNotServeWithTheStandardException)
{
    serve(false);
    const struct
    {
        std::vector<std::uint8_t> pdu;
        int exception;
    } cases[] = {
        {{MODBUS_FC_READ_HOLDING_REGISTERS, 0, 0, 0, 1}, MODBUS_EXCEPTION_ILLEGAL_FUNCTION},
        {{MODBUS_FC_WRITE_SINGLE_REGISTER, 0, 0, 0, 1}, MODBUS_EXCEPTION_ILLEGAL_FUNCTION},
        {{MODBUS_FC_WRITE_MULTIPLE_REGISTERS, 0, 0, 0, 1, 2, 0, 1},
         MODBUS_EXCEPTION_ILLEGAL_FUNCTION},
        {{MODBUS_FC_REPORT_SLAVE_ID}, MODBUS_EXCEPTION_ILLEGAL_FUNCTION},
        {{0x2B, 0x0E, 1, 0}, MODBUS_EXCEPTION_ILLEGAL_FUNCTION},
        // Coils are read only without --modbus-writable.
        {{MODBUS_FC_WRITE_SINGLE_COIL, 0, 0, 0xFF, 0}, MODBUS_EXCEPTION_ILLEGAL_FUNCTION},
        {{MODBUS_FC_WRITE_MULTIPLE_COILS, 0, 0, 0, 1, 1, 1}, MODBUS_EXCEPTION_ILLEGAL_FUNCTION},
        // Past the last register, bit or coil.
        {{MODBUS_FC_READ_INPUT_REGISTERS, 0, 26, 0, 1}, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS},
        {{MODBUS_FC_READ_INPUT_REGISTERS, 0, 0, 0, 27}, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS},
        {{MODBUS_FC_READ_INPUT_REGISTERS, 0xFF, 0xFF, 0, 1}, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS},
        {{MODBUS_FC_READ_DISCRETE_INPUTS, 0, 64, 0, 1}, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS},
        {{MODBUS_FC_READ_COILS, 0, 19, 0, 1}, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS},
        {{MODBUS_FC_READ_COILS, 0, 0, 0, 20}, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS},
        // No quantity, too many, or a PDU of the wrong length.
        {{MODBUS_FC_READ_INPUT_REGISTERS, 0, 0, 0, 0}, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE},
        {{MODBUS_FC_READ_INPUT_REGISTERS, 0, 0, 0, 126}, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE},
        {{MODBUS_FC_READ_INPUT_REGISTERS, 0, 0}, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE},
        {{MODBUS_FC_READ_INPUT_REGISTERS, 0, 0, 0, 1, 9}, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE},
        {{MODBUS_FC_READ_COILS}, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE},
    };
    auto c = client();
    const std::uint64_t before = station->revision();
    for (const auto &k : cases) {
        EXPECT_EQ(test::served(*server, [&] { return c->exceptionTo(k.pdu); }), k.exception)
            << "function " << int(k.pdu[0]) << " of " << k.pdu.size() << " bytes";
    }
    EXPECT_EQ(station->revision(), before);
    EXPECT_TRUE(station->malfunctionsOn().empty());
    EXPECT_TRUE(test::served(*server, [&c] { return readAll(*c); }).ok);
}

// Requests sent one after another without waiting, as a pipelining client sends them, are
// answered each in turn, a refused one among them too: a quantity or a coil value out of
// range must not throw away what follows it.
TEST_F(ServerTest, ARefusedRequestAmongOthersLeavesThemAnswered)
{
    serve(true);
    const auto request = [](std::uint16_t transaction, std::vector<std::uint8_t> pdu) {
        std::vector<std::uint8_t> adu{static_cast<std::uint8_t>(transaction >> 8),
                                      static_cast<std::uint8_t>(transaction),
                                      0,
                                      0,
                                      0,
                                      static_cast<std::uint8_t>(pdu.size() + 1),
                                      1};
        adu.insert(adu.end(), pdu.begin(), pdu.end());
        return adu;
    };
    const std::vector<std::uint8_t> refused[] = {
        {MODBUS_FC_READ_INPUT_REGISTERS, 0, 0, 0, 126},
        {MODBUS_FC_READ_COILS, 0, 0, 0, 0},
        {MODBUS_FC_WRITE_SINGLE_COIL, 0, 0, 0x12, 0x34},
        {MODBUS_FC_WRITE_MULTIPLE_COILS, 0, 0, 0x07, 0xB1, 1, 1},
    };
    for (const auto &bad : refused) {
        // The server takes a kilobyte at a time: the refused request ends within the first,
        // and one more follows it in the socket.
        const std::vector<std::uint8_t> readCoil{MODBUS_FC_READ_COILS, 0, 0, 0, 1};
        std::vector<std::uint8_t> bytes;
        std::uint16_t transaction = 0;
        const auto add = [&](const std::vector<std::uint8_t> &pdu) {
            const std::vector<std::uint8_t> adu = request(++transaction, pdu);
            bytes.insert(bytes.end(), adu.begin(), adu.end());
        };
        while (bytes.size() + 24 <= 1024) // room for the refused one and one more
            add(readCoil);
        add(bad);
        ASSERT_LE(bytes.size(), 1024u);
        add(readCoil);
        const std::uint16_t last = transaction;

        const int fd = rawConnection(*server);
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        // Answers are read until the one to the last request, or ten seconds without one.
        const std::vector<std::uint8_t> answers = test::served(*server, [fd, last] {
            timeval wait{10, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            std::vector<std::uint8_t> got;
            modbus::FrameReader reader;
            std::uint8_t buffer[512];
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
                reader.append({buffer, static_cast<std::size_t>(n)});
                for (auto frame = reader.next(); !frame.empty(); frame = reader.next()) {
                    got.push_back(frame[7]);
                    if ((frame[0] << 8 | frame[1]) == last)
                        return got;
                }
            }
            return got;
        });
        ::close(fd);
        ASSERT_EQ(answers.size(), transaction) << "function " << int(bad[0]);
        EXPECT_EQ(answers[transaction - 2], bad[0] | 0x80);
        EXPECT_EQ(answers.back(), MODBUS_FC_READ_COILS);
    }
    EXPECT_TRUE(station->malfunctionsOn().empty());
}

TEST_F(ServerTest, WritableCoilsSwitchMalfunctionsAsTheTrainerDoes)
{
    serve(true);
    auto c = client();
    const auto coil
        = [](std::string_view name) { return static_cast<int>(*Malfunctions::find(name)); };
    EXPECT_EQ(
        test::served(*server, [&] { return modbus_write_bit(c->context(), coil("feeder1"), 1); }),
        1);
    EXPECT_EQ(station->malfunctionsOn(), std::vector<std::string>{"feeder1"});
    // bin1_empty … bin4_empty, every other one on.
    const std::uint8_t bins[] = {1, 0, 1, 0};
    EXPECT_EQ(
        test::served(*server,
                     [&] { return modbus_write_bits(c->context(), coil("bin1_empty"), 4, bins); }),
        4);
    EXPECT_EQ(station->malfunctionsOn(),
              (std::vector<std::string>{"feeder1", "bin1_empty", "bin3_empty"}));
    // The plant shows them as it shows its own faults, at the next refresh.
    halfSecond();
    EXPECT_EQ(expectThat("iP1.TubeColor", "clRed"), "ok");
    EXPECT_EQ(expectThat("iL1L.Active", "1"), "ok");
    EXPECT_EQ(expectThat("iL3L.Active", "1"), "ok");

    // Written with the value it has, a coil changes nothing; switched off, it goes.
    const std::uint64_t before = station->revision();
    EXPECT_EQ(
        test::served(*server, [&] { return modbus_write_bit(c->context(), coil("feeder1"), 1); }),
        1);
    EXPECT_EQ(station->revision(), before);
    EXPECT_EQ(
        test::served(*server, [&] { return modbus_write_bit(c->context(), coil("feeder1"), 0); }),
        1);
    EXPECT_EQ(station->malfunctionsOn(), (std::vector<std::string>{"bin1_empty", "bin3_empty"}));
    // A coil value other than on or off, and a coil past the last, change nothing.
    EXPECT_EQ(
        test::served(*server,
                     [&] {
                         return c->exceptionTo({MODBUS_FC_WRITE_SINGLE_COIL, 0, 0, 0x12, 0x34});
                     }),
        MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE);
    EXPECT_EQ(test::served(*server,
                           [&] {
                               return c->exceptionTo({MODBUS_FC_WRITE_SINGLE_COIL, 0, 19, 0xFF, 0});
                           }),
              MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
    EXPECT_EQ(test::served(
                  *server,
                  [&] {
                      return c->exceptionTo({MODBUS_FC_WRITE_MULTIPLE_COILS, 0, 0, 0, 9, 1, 0xFF});
                  }),
              MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE);
    EXPECT_EQ(station->malfunctionsOn(), (std::vector<std::string>{"bin1_empty", "bin3_empty"}));
}

// A client whose frame no Modbus client sends is dropped; another is answered.
TEST_F(ServerTest, AMalformedFrameDropsItsClientAlone)
{
    serve(false);
    auto good = client();
    const struct
    {
        const char *what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"another protocol id", {0, 1, 0, 1, 0, 6, 1, 4, 0, 0, 0, 1}},
        {"a length of nothing", {0, 1, 0, 0, 0, 0, 1}},
        {"a length past any frame", {0, 1, 0, 0, 1, 0, 1, 4}},
        // An exception's function code: its own exception would read as an answer to 0x7E.
        {"a function code of the exception range", {0, 1, 0, 0, 0, 6, 1, 0xFE, 0, 0, 0, 1}},
        {"a text line",
         {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1', '.', '1', '\r', '\n'}},
    };
    for (const auto &k : cases) {
        const int fd = rawConnection(*server);
        ASSERT_EQ(::send(fd, k.bytes.data(), k.bytes.size(), 0),
                  static_cast<ssize_t>(k.bytes.size()));
        EXPECT_TRUE(closedByServer(*server, fd)) << k.what;
        ::close(fd);
        EXPECT_TRUE(test::served(*server, [&good] { return readAll(*good); }).ok) << k.what;
    }
    EXPECT_EQ(server->clientSockets().size(), 1u);
}

// A client that holds half a frame, or says nothing, is dropped once its limit has passed;
// one that keeps asking stays.
TEST_F(ServerTest, ClientsThatHoldTheConnectionAreDroppedAtTheirLimits)
{
    serve(false, {.maxClients = 64, .idle = 60s, .partFrame = 2s});
    auto polling = client();
    const int half = rawConnection(*server);
    const std::uint8_t header[] = {0, 1, 0, 0, 0, 6, 1, 4};
    ASSERT_EQ(::send(half, header, sizeof header, 0), static_cast<ssize_t>(sizeof header));
    const int silent = rawConnection(*server);
    EXPECT_TRUE(test::served(*server, [&polling] { return readAll(*polling); }).ok);
    server->serveFor(50ms);
    ASSERT_EQ(server->clientSockets().size(), 3u);
    ASSERT_EQ(server->expire(), std::optional(2001ms));

    now += 2s;
    EXPECT_TRUE(closedByServer(*server, half));
    for (int i = 0; i < 60; ++i) {
        now += 1s;
        EXPECT_TRUE(test::served(*server, [&polling] { return readAll(*polling); }).ok);
    }
    EXPECT_TRUE(closedByServer(*server, silent));
    EXPECT_EQ(server->clientSockets().size(), 1u);
    ::close(half);
    ::close(silent);
}

// Fifty clients asking at once are all answered, each with the values of the moment; one
// more than the limit is refused at once.
TEST_F(ServerTest, FiftyClientsAtOnceAreAnsweredAndOneMoreIsRefused)
{
    serve(false, {.maxClients = 50});
    startRun(0, 1);
    seconds(12);
    // They connect while the server accepts, as they would at a real one.
    std::vector<std::unique_ptr<test::ModbusClient>> clients;
    test::served(*server, [&] {
        for (int i = 0; i < 50; ++i)
            clients.push_back(client());
        return true;
    });
    const auto all = [&clients] {
        std::vector<std::future<Reading>> readings;
        readings.reserve(clients.size());
        for (auto &c : clients) {
            readings.push_back(std::async(std::launch::async, [&c] {
                Reading r;
                for (int i = 0; i < 10 && (r = readAll(*c)).ok; ++i) { }
                return r;
            }));
        }
        std::vector<Reading> results;
        results.reserve(readings.size());
        for (auto &r : readings)
            results.push_back(r.get());
        return results;
    };
    const std::vector<Reading> readings = test::served(*server, all);
    Reading expected;
    modbus::readInputRegisters(*station, expected.registers);
    for (const Reading &r : readings) {
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.registers, expected.registers);
    }
    EXPECT_EQ(server->clientSockets().size(), 50u);

    const int extra = rawConnection(*server);
    EXPECT_TRUE(closedByServer(*server, extra));
    ::close(extra);
    EXPECT_TRUE(test::served(*server, [&clients] { return readAll(*clients.front()); }).ok);
}

// A wake-up for a client that has gone again before it is accepted (or a spurious one)
// costs nothing: the accept does not wait, and the server still listens.
TEST_F(ServerTest, AnAcceptWithNobodyWaitingChangesNothing)
{
    serve(false);
    EXPECT_EQ(server->accept(), -1);
    auto c = client();
    EXPECT_TRUE(test::served(*server, [&c] { return readAll(*c); }).ok);
}
