#include "station_fixture.h"

using namespace vantor;

namespace {

// The plant inside a started station; `tick` is the station's own 500 ms step: the
// simulation, then the refresh of the lamps that the next step reads. No run is going,
// so the sequencer's second leaves the plant alone.
struct PlantTest : test::StationFixture
{
    void SetUp() override { start(); }
    void tick() { halfSecond(); }
    bool in(int bit) { return TestBit(bit, plant().InWord); }
};

} // namespace

TEST_F(PlantTest, AnOutputShownFaultyCannotBeSwitchedOnButCanBeSwitchedOff)
{
    plant().SetOutput(2);
    plant().FaultWord = 256 | 0b1100 | 1 << out::MixerMotor;
    tick();
    ASSERT_EQ(form().iP1.tubeColor, Color::clRed);
    plant().SetOutput(3);
    EXPECT_EQ(plant().OutWord & 0x0F, 0b0000'0100);
    plant().SetOutput(6);
    EXPECT_FALSE(TestBit(6, plant().OutWord));
    plant().ClearOutput(2);
    EXPECT_EQ(plant().OutWord, 0);
}

TEST_F(PlantTest, OutputsOutsideTheWordChangeNothing)
{
    plant().OutWord = 0x5A;
    plant().SetOutput(8);
    plant().ClearOutput(8);
    plant().SetOutput(-1);
    EXPECT_EQ(plant().OutWord, 0x5A);
}

TEST_F(PlantTest, WeightGrowsOneKilogramPerTickHoweverManyFeedersRun)
{
    tick();
    EXPECT_EQ(plant().WeightCounter, 0);
    for (int n = 2; n <= 5; ++n)
        plant().SetOutput(n);
    tick();
    tick();
    EXPECT_EQ(plant().WeightCounter, 2);
    plant().Tare = 5;
    EXPECT_EQ(plant().CurrentWeight(), -3);
}

TEST_F(PlantTest, TheScaleGateOpensOverThreeTicks)
{
    tick(); // first refresh shows the closed gate
    ASSERT_TRUE(form().iLWC.active);
    plant().setGate(gate::OpenScale, true);

    tick(); // the rule still sees the dark arrow
    EXPECT_TRUE(form().iLOLW.active);
    EXPECT_TRUE(in(in::ScaleGateClosed));

    tick(); // leaves the closed end
    EXPECT_FALSE(form().iLWC.active);
    EXPECT_FALSE(form().iLWO.active);

    tick(); // reaches the open end
    EXPECT_TRUE(form().iLWO.active);
    EXPECT_FALSE(form().iLWC.active);

    tick(); // a command that stays on changes nothing more
    EXPECT_TRUE(form().iLWO.active);
}

TEST_F(PlantTest, GateEdgeCases)
{
    tick();
    // Both commands on a closed mixer gate: opening clears the closed end, closing sets it again.
    plant().setGate(gate::OpenMixer, true);
    plant().setGate(gate::CloseMixer, true);
    for (int i = 0; i < 4; ++i) {
        tick();
        EXPECT_TRUE(form().iLMC.active) << "tick " << i;
        EXPECT_FALSE(form().iLMO.active);
    }
    // A gate commanded towards its own end does not move.
    plant().setGate(gate::OpenMixer, false);
    tick();
    tick();
    EXPECT_TRUE(form().iLMC.active);

    // A command withdrawn while the gate leaves its end (the rule acts on the arrow as
    // last shown) leaves both end bits clear.
    plant().setGate(gate::OpenScale, true);
    tick();
    plant().setGate(gate::OpenScale, false);
    tick();
    tick();
    tick();
    EXPECT_FALSE(in(in::ScaleGateClosed));
    EXPECT_FALSE(in(in::ScaleGateOpen));
}

TEST_F(PlantTest, PreBunkerFillsPastFullAndEmptiesPastEmpty)
{
    plant().SetOutput(out::Conveyor);
    tick(); // 20 -> 21: full
    EXPECT_EQ(plant().PreBunkerLevel1, 21);
    EXPECT_FALSE(in(in::PreBunker1BelowHigh));
    EXPECT_TRUE(form().iL1DH.active);

    plant().SetOutput(out::PreBunker1Feed);
    // Level after the tick, and whether it still reads full and empty.
    const struct
    {
        int level;
        bool full;
        bool empty;
    } falling[] = {{20, true, false},
                   {19, true, false},
                   {18, true, false},
                   {17, true, false},
                   {16, false, false}};
    for (const auto &row : falling) {
        tick();
        EXPECT_EQ(plant().PreBunkerLevel1, row.level);
        EXPECT_EQ(!in(in::PreBunker1BelowHigh), row.full) << row.level;
        EXPECT_EQ(in(in::PreBunker1Empty), row.empty) << row.level;
    }
    while (plant().PreBunkerLevel1 > 0)
        tick();
    EXPECT_TRUE(in(in::PreBunker1Empty));
    tick(); // unbounded below
    EXPECT_EQ(plant().PreBunkerLevel1, -1);

    plant().ClearOutput(out::PreBunker1Feed);
    plant().PreBunkerLevel1 = 0;
    const struct
    {
        int level;
        bool empty;
    } rising[] = {{1, true}, {2, true}, {3, true}, {4, false}};
    for (const auto &row : rising) {
        tick();
        EXPECT_EQ(in(in::PreBunker1Empty), row.empty) << row.level;
    }
}

TEST_F(PlantTest, LevelsStandStillWhileTheConveyorIsOff)
{
    plant().SetOutput(out::PreBunker2Feed);
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(plant().PreBunkerLevel1, 20);
    EXPECT_EQ(plant().PreBunkerLevel2, 7);
}

TEST_F(PlantTest, ResetClearsTheOutputSideOnly)
{
    Plant &plant = this->plant();
    plant.OutWord = 0xFF;
    plant.GateWord = 0x1F;
    plant.ShownInWord = 5;
    plant.FaultWord = 3;
    plant.WeightCounter = 9;
    plant.OvenTemperature = 85;
    plant.ResetPlantState();
    EXPECT_EQ(plant.OutWord, 0);
    EXPECT_EQ(plant.GateWord, 0);
    EXPECT_EQ(plant.ShownInWord, 0);
    EXPECT_EQ(plant.OvenTemperature, 0);
    EXPECT_EQ(plant.FaultWord, 3);
    EXPECT_EQ(plant.WeightCounter, 9);
    EXPECT_EQ(plant.InWord, 0xD4AA);
}
