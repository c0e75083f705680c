#include <QTest>

#include <future>

#include "forms/colors.h"
#include "modbus_client.h"
#include "modbus_listener.h"
#include "plant/malfunctions.h"
#include "station_window.h"

using namespace vantor;
using namespace std::chrono_literals;

namespace {

// The panel as main() wires it: the server watched by the window's event loop, a written
// coil run as an event of the window.
class ModbusListenerTest : public StationWindow
{
protected:
    void listen(bool writable, modbus::ServerLimits limits = {})
    {
        listener = std::make_unique<ModbusListener>(modbus::Endpoint{"127.0.0.1", "0"}, limits);
        std::string error;
        ASSERT_TRUE(listener->listen(error)) << error;
        listener->serve({[this] { return station.get(); },
                         [this](const std::function<void()> &change) { window->operate(change); },
                         writable});
        const std::string address = listener->address();
        port = std::stoi(address.substr(address.rfind(':') + 1));
    }

    // Runs `request` on another thread while the panel's event loop runs on this one.
    template <class Request> auto inLoop(Request request)
    {
        auto result = std::async(std::launch::async, request);
        EXPECT_TRUE(QTest::qWaitFor(
            [&result] { return result.wait_for(0s) == std::future_status::ready; }, 10000));
        return result.get();
    }

    std::unique_ptr<ModbusListener> listener;
    int port = 0;
};

} // namespace

TEST_F(ModbusListenerTest, AnswersFromThePanelsEventLoop)
{
    listen(false);
    const auto [rc, words] = inLoop([this] {
        test::ModbusClient client(port);
        std::array<std::uint16_t, 4> w{};
        return std::pair(modbus_read_input_registers(client.context(), 0, 4, w.data()), w);
    });
    ASSERT_EQ(rc, 4);
    EXPECT_EQ(words[0], station->plant().InWord);
    EXPECT_EQ(words[3], station->plant().FaultWord);
    EXPECT_EQ(inLoop([this] {
                  test::ModbusClient client(port);
                  return client.exceptionTo({MODBUS_FC_WRITE_SINGLE_COIL, 0, 0, 0xFF, 0});
              }),
              MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
    EXPECT_TRUE(station->malfunctionsOn().empty());
}

// A coil written is an event of the window: the malfunction is on at once, and the mimic
// shows the fault at the plant's next refresh, as the panel draws it.
TEST_F(ModbusListenerTest, AWrittenCoilIsAnEventOfThePanel)
{
    listen(true);
    const int feeder1 = static_cast<int>(*Malfunctions::find("feeder1"));
    EXPECT_EQ(inLoop([this, feeder1] {
                  test::ModbusClient client(port);
                  return modbus_write_bit(client.context(), feeder1, 1);
              }),
              1);
    EXPECT_EQ(station->malfunctionsOn(), std::vector<std::string>{"feeder1"});
    advance(500);
    EXPECT_EQ(widget("iP1")->property("tubeColor").value<QColor>(), gui::toQColor(Color::clRed));
}

// The limits run on the loop's timer: a client holding half a frame is dropped, and with
// no client left no timer runs.
TEST_F(ModbusListenerTest, DropsAClientHoldingHalfAFrame)
{
    listen(false, {.maxClients = 64, .idle = 60s, .partFrame = 200ms});
    const bool closed = inLoop([this] {
        const int fd = test::rawConnection(port);
        const std::uint8_t header[] = {0, 1, 0, 0, 0, 6, 1};
        const bool sent = ::send(fd, header, sizeof header, 0) == sizeof header;
        const bool dropped = sent && test::closedByPeer(fd);
        ::close(fd);
        return dropped;
    });
    EXPECT_TRUE(closed);
    const auto *limits = listener->findChild<QTimer *>();
    ASSERT_NE(limits, nullptr);
    EXPECT_FALSE(limits->isActive());
}
