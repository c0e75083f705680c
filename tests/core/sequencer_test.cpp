#include "main_form.h"
#include "plant/mimic.h"
#include "plant/plant.h"
#include "production/run_buttons.h"
#include "production/sequencer.h"
#include "recipes/recipe_table.h"
#include "shell/settings.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace vantor;
using vantor::test::TempDir;

namespace {

// The sequencer with the plant around it, driven second by second as the two timers
// drive it: two simulation steps (weighing check first in each refresh), then one
// sequencer step.
struct SequencerTest : ::testing::Test
{
    TempDir dir;
    MainForm form;
    Plant plant{form};
    Mimic mimic{form, plant};
    BatchState batch;
    Settings settings;
    RecipeTable recipes{dir.file("Recepts.edb")};
    Sequencer sequencer{form, plant, batch, settings, recipes};

    void SetUp() override
    {
        settings.DeltaX = 10;
        recipes.setUp();
        plant.FaultWord = 256; // air present
        refresh();
    }

    // Stores the recipe, chooses it and starts a run of `count` batches.
    void startRun(const Recipe &r, int count)
    {
        recipes.open();
        recipes.Append();
        recipes.buffer() = r;
        recipes.Post();
        recipes.close();
        form.LWork.caption = r.NAME;
        batch.BatchCount = count;
        batch.Running = true;
        showStopLook(form);
    }

    void refresh()
    {
        sequencer.WeighCheck();
        mimic.ShowInputs();
        mimic.ShowFaults();
        mimic.ShowOutputs();
        mimic.ShowGates();
    }

    void seconds(int n)
    {
        for (int i = 0; i < n; ++i) {
            for (int half = 0; half < 2; ++half) {
                plant.simulate();
                refresh();
            }
            sequencer.faultStop();
            sequencer.step();
        }
    }

    // Runs until the mixer, or the doser, reaches the phase; at most a minute.
    void untilMixerPhase(int phase)
    {
        for (int i = 0; i < 60 && batch.MixerPhase != phase; ++i)
            seconds(1);
        ASSERT_EQ(batch.MixerPhase, phase);
    }
    void untilDoser(int step, int phase)
    {
        for (int i = 0; i < 60 && !(batch.DoserStep == step && batch.DoserPhase == phase); ++i)
            seconds(1);
        ASSERT_EQ(batch.DoserStep, step);
        ASSERT_EQ(batch.DoserPhase, phase);
    }
};

Recipe bin3Only(int weight)
{
    Recipe r;
    r.NAME = "Р";
    r.BUN[2] = true;
    r.W[2] = weight;
    return r;
}

} // namespace

TEST_F(SequencerTest, ABinThatRunsEmptyIsDosedAgainFromZeroOnceRefilled)
{
    startRun(bin3Only(20), 1);
    untilDoser(3, 3);
    seconds(3);
    EXPECT_EQ(batch.BinWeight[2], 6);

    plant.setInput(in::Bin3Empty, true);
    seconds(1); // the refresh shows it, the next doser step sees it
    EXPECT_EQ(batch.DoserPhase, 2);
    EXPECT_FALSE(TestBit(4, plant.OutWord));
    EXPECT_EQ(form.iLabel3b.caption, "ПУСТ!");
    seconds(5);
    EXPECT_EQ(batch.DoserPhase, 2);

    plant.setInput(in::Bin3Empty, false);
    seconds(2);
    EXPECT_EQ(batch.DoserPhase, 3);
    EXPECT_EQ(form.iLabel3b.caption, "");
    EXPECT_EQ(plant.CurrentWeight(), 2) << "a fresh tare when the feed starts again";
    untilDoser(5, 0);
    EXPECT_EQ(batch.BinWeight[2], 20);
}

TEST_F(SequencerTest, OpeningTheHatchAgainInPhaseFourGoesBackToThree)
{
    Recipe r = bin3Only(2);
    r.ADD = true;
    startRun(r, 1);
    untilMixerPhase(1);
    EXPECT_EQ(batch.MixerText, "ДОБАВКА!");
    EXPECT_TRUE(TestBit(gate::AdditiveRequest, plant.GateWord));
    plant.setInput(in::HatchClosed, false);
    untilMixerPhase(3);
    EXPECT_EQ(batch.MixerText, "ЗАКРОЙТЕ ЛЮК!");
    EXPECT_FALSE(TestBit(gate::AdditiveRequest, plant.GateWord));
    plant.setInput(in::HatchClosed, true);
    untilMixerPhase(4);
    plant.setInput(in::HatchClosed, false);
    seconds(1);
    EXPECT_EQ(batch.MixerPhase, 3);
    plant.setInput(in::HatchClosed, true);
    seconds(2);
    EXPECT_EQ(batch.MixerPhase, 5);
}

TEST_F(SequencerTest, MixingForZeroSecondsEndsOnTheFirstTickThatFindsTheMotorTurning)
{
    Recipe r = bin3Only(2);
    r.MIX = true;
    startRun(r, 1);
    untilMixerPhase(5);
    seconds(1);
    EXPECT_EQ(batch.MixerText, "ПЕРЕМЕС->0сек");
    EXPECT_TRUE(TestBit(out::MixerMotor, plant.OutWord));
    seconds(1);
    EXPECT_EQ(batch.MixerPhase, 7);
    EXPECT_EQ(batch.MixerText, "ВЫГРУЗКА");
    EXPECT_EQ(batch.MixSeconds, 0);
}

TEST_F(SequencerTest, AMarginAsLargeAsTheTargetHoldsTheMixerFromTheFirstCheck)
{
    settings.DeltaX = 5;
    startRun(bin3Only(5), 1);
    untilDoser(3, 3);
    EXPECT_TRUE(batch.MixerPermit);
    plant.simulate();
    refresh(); // weight 1 >= 5 - 5
    EXPECT_FALSE(batch.MixerPermit);
}

TEST_F(SequencerTest, AFullPackerHopperHoldsTheMixerWaiting)
{
    plant.setInput(in::PackerCanTake, false);
    Recipe r = bin3Only(2);
    r.MIX = true;
    r.TIME = 1;
    startRun(r, 1);
    untilMixerPhase(6);
    EXPECT_EQ(batch.MixerText, "ОЖИДАНИЕ");
    EXPECT_EQ(batch.MixSeconds, 1);
    EXPECT_FALSE(TestBit(out::MixerMotor, plant.OutWord));
    seconds(10);
    EXPECT_EQ(batch.MixerPhase, 6);
    plant.setInput(in::PackerCanTake, true);
    seconds(2);
    EXPECT_EQ(batch.MixerPhase, 7);
    EXPECT_EQ(batch.MixerText, "ВЫГРУЗКА");
}

TEST_F(SequencerTest, AFaultPausesOnlyAProducingRun)
{
    plant.FaultWord = 256 | 16; // bin 3 feeder
    refresh();
    seconds(2);
    EXPECT_EQ(form.StartB.color, Color::clGreen) << "no run: nothing happens";

    startRun(bin3Only(20), 1);
    batch.Paused = true;
    showStartLook(form);
    seconds(2);
    EXPECT_EQ(batch.DoserStep, 0) << "paused: nothing moves";

    batch.Paused = false;
    showStopLook(form);
    seconds(1);
    EXPECT_TRUE(batch.Paused);
    EXPECT_EQ(form.StartB.color, Color::clGreen);
    EXPECT_EQ(form.StartB.lines, std::vector<std::string>{"СТАРТ"});
    EXPECT_TRUE(form.OFFButton.enabled);
}
