#include "main_form.h"
#include "plant/mimic.h"
#include "plant/plant.h"

#include <gtest/gtest.h>

using namespace vantor;

namespace {

struct MimicTest : ::testing::Test
{
    MainForm form;
    Plant plant{form.mimic};
    Mimic mimic{form.mimic, plant};
};

} // namespace

TEST_F(MimicTest, InputLedsAreRedrawnOnlyWhenTheWordChanged)
{
    plant.ResetPlantState();
    mimic.ShowInputs(); // 0 -> 0xD4AA: all sixteen drawn
    EXPECT_TRUE(form.iLWC.active);
    EXPECT_FALSE(form.iL1DH.active); // bit 1 set: not full
    EXPECT_FALSE(form.iLFE.active); // bit 15 set: packer hopper can take a batch
    EXPECT_TRUE(form.iLLMIX.active);

    form.iLWC.active = false; // something else touched the LED
    mimic.ShowInputs();
    EXPECT_FALSE(form.iLWC.active) << "an unchanged word must not redraw";

    plant.setInput(in::Bin3Empty, true); // one bit changes: every LED is redrawn
    mimic.ShowInputs();
    EXPECT_TRUE(form.iL3L.active);
    EXPECT_TRUE(form.iLWC.active);
    EXPECT_EQ(plant.ShownInWord, plant.InWord);
}

TEST_F(MimicTest, FaultColoursFollowTheFaultWordOnChange)
{
    mimic.ShowFaults(); // both 0: the layout colours stay, air LED included
    EXPECT_EQ(form.iLAOK.activeColor, Color::clLime);

    const struct
    {
        int word;
        Color p1d, p1, trn, panel3, air;
    } cases[] = {
        {1, Color::clRed, Color::clGreen, Color::clGray, Color::clNavy, Color::clRed},
        {257, Color::clRed, Color::clGreen, Color::clGray, Color::clNavy, Color::clLime},
        {4 | 64 | 128 | 256, Color::clGreen, Color::clRed, Color::clRed, Color::clRed,
         Color::clLime},
    };
    for (const auto &c : cases) {
        plant.FaultWord = static_cast<std::uint16_t>(c.word);
        mimic.ShowFaults();
        EXPECT_EQ(form.iP1D.tubeColor, c.p1d) << c.word;
        EXPECT_EQ(form.iP1.tubeColor, c.p1) << c.word;
        EXPECT_EQ(form.iTRN.tubeColor, c.trn) << c.word;
        EXPECT_EQ(form.Panel3.color, c.panel3) << c.word;
        EXPECT_EQ(form.iLAOK.activeColor, c.air) << c.word;
        EXPECT_EQ(form.iMIX.bladeColors[1],
                  c.panel3 == Color::clRed ? Color::clRed : Color::clWhite);
    }
}

TEST_F(MimicTest, OutputsGatesSpeedAndTemperatureAreShownEveryTime)
{
    plant.OutWord = 0b1100'0101;
    plant.GateWord = 0b1'1010; // bit 4, the additive request, has no LED
    mimic.ShowOutputs();
    mimic.ShowGates();
    mimic.ShowSpeed(110);
    mimic.ShowOvenTemperature();
    EXPECT_TRUE(form.iP1D.flowOn);
    EXPECT_FALSE(form.iP2D.flowOn);
    EXPECT_TRUE(form.iP1.flowOn);
    EXPECT_TRUE(form.iMIX.fanOn);
    EXPECT_TRUE(form.iTRN.flowOn);
    EXPECT_FALSE(form.iLCLW.active);
    EXPECT_TRUE(form.iLOLW.active);
    EXPECT_FALSE(form.iLCLM.active);
    EXPECT_TRUE(form.iLOLM.active);
    EXPECT_EQ(form.iSSV.value, 110);
    // The value is there while the display is powered off; the oven line powers it.
    EXPECT_EQ(form.iSST.value, 85);
    EXPECT_TRUE(form.iSST.powerOff);
    EXPECT_EQ(plant.OvenTemperature, 85);
}
