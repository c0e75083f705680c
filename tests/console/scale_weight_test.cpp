#include "plant_state.h"
#include "session/named_values.h"
#include "station_fixture.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <set>

using namespace vantor;

namespace {

struct ScaleWeightTest : test::StationFixture
{
};

} // namespace

// Through a run, second by second: the console's scale weight and the script language's
// ScaleWeight are what the panel's "ВЕС" shows, also where the dose of the bin being weighed
// (CurrentWeight) says something else, as it does once the batch has left the scale.
TEST_F(ScaleWeightTest, EveryScaleWeightIsWhatThePanelsDisplayShows)
{
    Recipe r;
    r.NAME = "СМЕСЬ";
    r.BUN[0] = r.BUN[2] = true;
    r.W[0] = 40;
    r.W[2] = 20;
    addRecipe(r);
    start();
    startRun(0, 1);
    bool differed = false;
    for (int second = 0; second < 90; ++second) {
        seconds(1);
        const int shown = form().iSSWG.value;
        EXPECT_EQ(console::plantState(*station).value(QStringLiteral("weight")).toInt(), shown)
            << second;
        EXPECT_EQ(namedValue(*station, "ScaleWeight")->text, std::to_string(shown)) << second;
        differed = differed || plant().CurrentWeight() != shown;
    }
    EXPECT_TRUE(differed) << "the run never showed the two weights apart";
}
