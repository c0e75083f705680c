#include "modbus_client.h"
#include "recipes/recipe_table.h"
#include "script_runner.h"
#include "served_time.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>

using namespace vantor;

namespace {

// A run of one batch of 40 kg from bin 1 and 20 kg from bin 3, then the values that show
// where it stands.
const char script[] = R"(start
speed 20
touch iSL2
touch dxfColorButton8
touch StartB
wait 0.3
type "1"
enter
wait 25
print CurrentWeight
print BinWeight
print DoserStep
print DoserPhase
print MixerPhase
print InWord
print OutWord
print GateWord
print Now
close
)";

void writeRecipe(const test::TempDir &dir)
{
    RecipeTable table(dir.file("Recepts.edb"));
    table.setUp();
    table.open();
    table.Append();
    Recipe &r = table.buffer();
    r.NAME = "СМЕСЬ";
    r.BUN[0] = r.BUN[2] = true;
    r.W[0] = 40;
    r.W[2] = 20;
    table.Post();
    table.close();
}

} // namespace

// vantor-sim --modbus: a client sees the scale fill during one wait, served in real time at
// the script's speed, and the script ends where it ends on the virtual clock alone.
TEST(ServedTime, AWaitServedInRealTimeEndsAsOnTheVirtualClock)
{
    test::TempDir virtualDir;
    writeRecipe(virtualDir);
    std::ostringstream virtualOut;
    ScriptRunner onVirtualClock(virtualDir.path(), virtualOut);
    std::istringstream lines(script);
    ASSERT_EQ(onVirtualClock.run(lines), 0) << virtualOut.str();

    test::TempDir servedDir;
    writeRecipe(servedDir);
    std::ostringstream servedOut;
    ScriptRunner runner(servedDir.path(), servedOut);
    modbus::Server server({"127.0.0.1", "0"});
    std::string error;
    ASSERT_TRUE(server.listen(error)) << error;
    server.setAccess({[&runner] { return runner.running(); },
                      [](const std::function<void()> &change) { change(); }, false});
    modbus::ServedTime servedTime(server);
    runner.onWait([&servedTime](Station &s, long long ms) { servedTime.pass(s, ms); });
    runner.onSpeed([&servedTime](int factor) { servedTime.setSpeed(factor); });

    std::atomic<bool> done = false;
    auto weights = std::async(std::launch::async, [&server, &done] {
        test::ModbusClient client(test::portOf(server));
        std::set<int> seen;
        while (!done) {
            std::uint16_t weight = 0;
            if (modbus_read_input_registers(client.context(), 6, 1, &weight) == 1)
                seen.insert(weight);
        }
        return seen;
    });
    std::istringstream again(script);
    EXPECT_EQ(runner.run(again), 0) << servedOut.str();
    done = true;
    const std::set<int> seen = test::served(server, [&weights] { return weights.get(); });

    EXPECT_EQ(servedOut.str(), virtualOut.str());
    // The scale was seen at rest, filling, and at more than one weight on the way.
    EXPECT_TRUE(seen.contains(0));
    EXPECT_GE(seen.size(), 4u);
    EXPECT_GE(*seen.rbegin(), 40);
}
