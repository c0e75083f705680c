/*
 * Runs the batch sequencer inside a whole station and checks it through the batch state, the
 * plant's output and gate words and the panel's widgets. It covers an emptied bin, the additive
 * hatch, zero-length mixing, the weighing margin, a full packer hopper, faults, the scale gate,
 * pauses, shutdown and the offer to resume an interrupted run. Each test sets plant inputs or the
 * fault word, touches and types on the panel, then steps the station by half or whole seconds, or
 * until a doser or mixer phase comes. The asserts rely on that timing: a changed input shows at
 * the next refresh and acts at the next sequencer step.
 */
#include "production/phases.h"
#include "shell/settings_file.h"
#include "station_fixture.h"

using namespace vantor;

namespace {

// The sequencer inside the station, stepped by the station's own timers: each second two
// simulation steps (weighing check first in each refresh), then one sequencer step.
struct SequencerTest : test::StationFixture
{
    // Adds the recipe before the station starts, then starts a run of count batches of the recipe
    // at index 0.
    void startWith(const Recipe &r, int count)
    {
        addRecipe(r);
        start();
        startRun(0, count);
    }
};

// A recipe named Р that doses only bin 3 (index 2) to the given weight, with nothing else set.
Recipe bin3Only(int weight)
{
    Recipe r;
    r.NAME = "Р";
    r.BUN[2] = true;
    r.W[2] = weight;
    return r;
}

// Two kilograms from bin 3, then mixing for the given number of seconds.
Recipe mixed(int seconds)
{
    Recipe r = bin3Only(2);
    r.MIX = true;
    r.TIME = seconds;
    return r;
}

bool on(int bit, unsigned word)
{
    return TestBit(bit, word);
}

} // namespace

TEST_F(SequencerTest, ABinThatRunsEmptyIsDosedAgainFromZeroOnceRefilled)
{
    startWith(bin3Only(20), 1);
    untilDoser(3, WeighPhase::feed);
    seconds(3);
    // Three seconds of feeding at 1 kg each half second make 6 kg.
    EXPECT_EQ(batch().BinWeight[2], 6);

    plant().setInput(in::Bin3Empty, true);
    seconds(1); // the refresh shows it, the next doser step sees it
    EXPECT_EQ(batch().DoserPhase, WeighPhase::waitBinFilled);
    EXPECT_FALSE(on(out::binFeeder(3), plant().OutWord));
    EXPECT_EQ(form().iLabel3b.caption, "ПУСТ!");
    seconds(5);
    EXPECT_EQ(batch().DoserPhase, WeighPhase::waitBinFilled);

    // Once the bin is refilled the feed starts from a fresh tare, and the weight recorded at the
    // dump is the full 20.
    plant().setInput(in::Bin3Empty, false);
    seconds(2);
    EXPECT_EQ(batch().DoserPhase, WeighPhase::feed);
    EXPECT_EQ(form().iLabel3b.caption, "");
    EXPECT_EQ(plant().CurrentWeight(), 2) << "a fresh tare when the feed starts again";
    untilDoser(DoseStep::dump, DumpPhase::waitMixerFree);
    EXPECT_EQ(batch().BinWeight[2], 20);
}

TEST_F(SequencerTest, OpeningTheHatchAgainInPhaseFourGoesBackToThree)
{
    Recipe r = bin3Only(2);
    r.ADD = true;
    startWith(r, 1);
    untilMixerPhase(MixPhase::additiveRequested);
    EXPECT_EQ(batch().MixerText, "ДОБАВКА!");
    EXPECT_TRUE(on(gate::AdditiveRequest, plant().GateWord));
    touch("Button1"); // open the hatch
    untilMixerPhase(MixPhase::waitHatchClosed);
    EXPECT_EQ(batch().MixerText, "ЗАКРОЙТЕ ЛЮК!");
    EXPECT_FALSE(on(gate::AdditiveRequest, plant().GateWord));
    touch("Button9");
    // Opening the hatch again while it closes sends the mixer back to waiting for the close, and
    // only a second close lets it mix.
    untilMixerPhase(MixPhase::hatchClosing);
    touch("Button1");
    seconds(1);
    EXPECT_EQ(batch().MixerPhase, MixPhase::waitHatchClosed);
    touch("Button9");
    seconds(2);
    EXPECT_EQ(batch().MixerPhase, MixPhase::mixing);
}

TEST_F(SequencerTest, MixingForZeroSecondsEndsOnTheFirstTickThatFindsTheMotorTurning)
{
    startWith(mixed(0), 1);
    untilMixerPhase(MixPhase::mixing);
    // With TIME 0 the mixer still spends one tick in mixing with the motor on and showing 0
    // seconds, and leaves on the next.
    seconds(1);
    EXPECT_EQ(batch().MixerText, "ПЕРЕМЕС->0сек");
    EXPECT_TRUE(on(out::MixerMotor, plant().OutWord));
    seconds(1);
    EXPECT_EQ(batch().MixerPhase, MixPhase::waitGateOpen);
    EXPECT_EQ(batch().MixerText, "ВЫГРУЗКА");
    EXPECT_EQ(batch().MixSeconds, 0);
}

TEST_F(SequencerTest, AMarginAsLargeAsTheTargetHoldsTheMixerFromTheFirstCheck)
{
    // The margin equals the 5 kg target, so the target less the margin is 0 and the first weighing
    // check takes the mixer's permit.
    writeSettings("[ВЕСЫ]\nДельтаХ=5\n");
    startWith(bin3Only(5), 1);
    untilDoser(3, WeighPhase::feed);
    EXPECT_TRUE(batch().MixerPermit);
    halfSecond(); // weight 1 >= 5 - 5
    EXPECT_FALSE(batch().MixerPermit);
}

TEST_F(SequencerTest, AFullPackerHopperHoldsTheMixerWaiting)
{
    addRecipe(mixed(1));
    start();
    // The packer input goes false before the run. After its 1 s of mixing the mixer waits with the
    // motor off and MixSeconds held at 1.
    plant().setInput(in::PackerCanTake, false);
    startRun(0, 1);
    untilMixerPhase(MixPhase::waitPacker);
    EXPECT_EQ(batch().MixerText, "ОЖИДАНИЕ");
    EXPECT_EQ(batch().MixSeconds, 1);
    EXPECT_FALSE(on(out::MixerMotor, plant().OutWord));
    seconds(10);
    EXPECT_EQ(batch().MixerPhase, MixPhase::waitPacker);
    plant().setInput(in::PackerCanTake, true);
    seconds(2);
    EXPECT_EQ(batch().MixerPhase, MixPhase::waitGateOpen);
    EXPECT_EQ(batch().MixerText, "ВЫГРУЗКА");
}

TEST_F(SequencerTest, AFaultPausesOnlyAProducingRun)
{
    addRecipe(bin3Only(20));
    start();
    // The fault word carries feeder 3's bit along with 256; with no run started, nothing reacts to
    // it.
    plant().FaultWord = 256 | 1 << out::binFeeder(3);
    seconds(2);
    EXPECT_EQ(form().StartB.color, Color::clGreen) << "no run: nothing happens";

    // The bit is cleared before the run starts. The run is paused before its first step, so
    // raising the fault again moves nothing.
    plant().FaultWord = 256;
    seconds(1);
    startRun(0, 1);
    touch("StartB"); // pause before the first step
    plant().FaultWord = 256 | 1 << out::binFeeder(3);
    seconds(2);
    EXPECT_EQ(batch().DoserStep, DoseStep::loadRecipe) << "paused: nothing moves";

    touch("StartB"); // continue: the fault still shown pauses again at the next step
    EXPECT_EQ(form().StartB.color, Color::clRed);
    seconds(1);
    EXPECT_TRUE(batch().Paused);
    EXPECT_EQ(batch().DoserStep, DoseStep::loadRecipe);
    EXPECT_EQ(form().StartB.color, Color::clGreen);
    EXPECT_EQ(form().StartB.lines, std::vector<std::string>{"СТАРТ"});
    EXPECT_TRUE(form().OFFButton.enabled);
}

TEST_F(SequencerTest, TheFaultStopRunsBeforeTheDoserAndMixerStep)
{
    startWith(bin3Only(20), 1);
    // Shown at the next refresh, half a second before the first sequencer step.
    plant().FaultWord = 1 << out::binFeeder(3);
    // The fault check comes before the doser step in the same tick, so the doser neither leaves
    // loadRecipe nor counts a batch.
    seconds(1);
    EXPECT_TRUE(batch().Paused);
    EXPECT_EQ(batch().DoserStep, DoseStep::loadRecipe) << "the step of that tick did not run";
    EXPECT_EQ(batch().DoserBatch, 0);
}

TEST_F(SequencerTest, TheDumpWaitsForTheClosedScaleGate)
{
    startWith(bin3Only(2), 2);
    untilDoser(DoseStep::dump, DumpPhase::waitScaleGateClosed);
    // Take the close command away: the gate stays open, and so does the dump.
    plant().setGate(gate::CloseScale, false);
    seconds(10);
    EXPECT_FALSE(form().iLWC.active);
    EXPECT_EQ(batch().DoserPhase, DumpPhase::waitScaleGateClosed);
    EXPECT_EQ(batch().DoserBatch, 1);

    plant().setGate(gate::CloseScale, true);
    untilDoser(DoseStep::dump, DumpPhase::settleClosed);
    EXPECT_TRUE(form().iLWC.active);
}

TEST_F(SequencerTest, PauseDuringMixingAndContinueSwitchesTheMixerMotorOnAgain)
{
    startWith(mixed(30), 1);
    untilMixerPhase(MixPhase::mixing);
    seconds(3);
    ASSERT_TRUE(on(out::MixerMotor, plant().OutWord));
    const int mixed = batch().MixSeconds;

    touch("StartB");
    // The motor goes off at the touch itself, before any tick, and MixSeconds stops counting until
    // the next touch turns it on again.
    EXPECT_FALSE(on(out::MixerMotor, plant().OutWord));
    seconds(5);
    EXPECT_EQ(batch().MixSeconds, mixed) << "a paused mixer does not count";

    touch("StartB");
    EXPECT_TRUE(on(out::MixerMotor, plant().OutWord));
    seconds(2);
    EXPECT_EQ(batch().MixerPhase, MixPhase::mixing);
    EXPECT_GT(batch().MixSeconds, mixed);
}

TEST_F(SequencerTest, ShutdownKeepsTheRunWhereItStood)
{
    startWith(mixed(30), 3);
    untilMixerPhase(MixPhase::mixing);
    seconds(5);
    const BatchState b = batch();
    ASSERT_GT(b.MixSeconds, 0);
    ASSERT_TRUE(close());

    // close writes the run to Vantor.ini. Loading that file back gives the fields of the batch
    // state at shutdown, with the mixer on batch 1 and loaded.
    std::vector<std::string> problems;
    const RunRecord r = SettingsFile(dir.file("Vantor.ini")).load(problems).run;
    EXPECT_EQ(r.running, 1);
    EXPECT_EQ(r.recipe, "Р");
    EXPECT_EQ(r.mixSeconds, b.MixSeconds);
    EXPECT_EQ(r.doserStep, b.DoserStep);
    EXPECT_EQ(r.doserPhase, b.DoserPhase);
    EXPECT_EQ(r.mixerPhase, MixPhase::mixing);
    EXPECT_EQ(r.binWeights, b.BinWeight);
    EXPECT_EQ(r.doserText, b.DoserText);
    EXPECT_EQ(r.mixerText, b.MixerText);
    EXPECT_EQ(r.doserBatch, b.DoserBatch);
    EXPECT_EQ(r.mixerBatch, 1);
    EXPECT_EQ(r.mixerLoaded, 1);
}

TEST_F(SequencerTest, TheEndOfARunLeavesTheSwitchOfThePageShownDisabled)
{
    addRecipe(bin3Only(2));
    start();
    touch("iSL2");
    touch("dxfColorButton8"); // chosen: back to the mimic
    touch("iSL2");
    touch("StartB"); // started from the recipe page
    type("1");
    enter();
    ASSERT_TRUE(batch().Running);
    // The loop stops as soon as Running is false, at most after 120 s.
    for (int i = 0; i < 120 && batch().Running; ++i)
        seconds(1);
    ASSERT_FALSE(batch().Running);
    // The page switch stays shown as on but disabled, while iSL3 and iSL5 come back enabled.
    EXPECT_TRUE(form().iSL2.active());
    EXPECT_FALSE(form().iSL2.enabled) << "touched, it would leave no mode switch on";
    EXPECT_TRUE(form().iSL3.enabled);
    EXPECT_TRUE(form().iSL5.enabled);
}

// The offer of an interrupted run is no modal window: a new run started past it takes
// the interrupted run's place, and a run continued from it is not started over.
TEST_F(SequencerTest, TheResumeOfferAndANewRunNeverBothTakeEffect)
{
    Recipe other = bin3Only(4);
    other.NAME = "Д";
    addRecipe(other);
    // Д is added before Р, and startRun(0, 2) below picks Д.
    startWith(mixed(30), 3);
    untilMixerPhase(MixPhase::mixing);
    // Closing during mixing leaves an interrupted run for the next start to offer.
    ASSERT_TRUE(close());

    // A new run first: the offer goes as "ОТМЕНИТЬ" would take it.
    start();
    seconds(1);
    ASSERT_TRUE(station->resumeOffer().form.visible);
    startRun(0, 2); // "Д"
    EXPECT_FALSE(station->resumeOffer().form.visible);
    touch("Form5.dxfColorButton1"); // "ПРОДОЛЖИТЬ", gone
    seconds(1);
    EXPECT_EQ(batch().recipe.NAME, "Д");
    EXPECT_EQ(batch().BatchCount, 2);
    EXPECT_EQ(batch().DoserBatch, 1);
    EXPECT_NE(batch().MixerPhase, MixPhase::mixing) << "the interrupted batch is not taken over";
    ASSERT_TRUE(close());

    // The offer first, while the number of batches is typed: the new run is refused.
    start();
    seconds(1);
    ASSERT_TRUE(station->resumeOffer().form.visible);
    touch("iSL2");
    touch("dxfColorButton8");
    touch("StartB");
    type("5");
    // The continue is touched while the count 5 is still being typed. The enter that follows finds
    // a run going and is refused, and the resumed run keeps its count, batch and recipe.
    touch("Form5.dxfColorButton1"); // "ПРОДОЛЖИТЬ"
    ASSERT_TRUE(batch().Running);
    const BatchState resumed = batch();
    enter();
    EXPECT_EQ(errors.back(), "процесс уже идёт: новый не запущен");
    EXPECT_EQ(batch().BatchCount, resumed.BatchCount);
    EXPECT_EQ(batch().DoserBatch, resumed.DoserBatch);
    EXPECT_EQ(batch().recipe.NAME, "Д");
    EXPECT_TRUE(form().form1.enabled);
}

// A run started before the first tick leaves no offer to come over it.
TEST_F(SequencerTest, ARunStartedBeforeTheOfferShowsLeavesNoOffer)
{
    startWith(mixed(30), 3);
    untilMixerPhase(MixPhase::mixing);
    ASSERT_TRUE(close());
    start();
    // The run starts at half a second, before the first tick, and no offer comes over it.
    halfSecond();
    startRun(0, 1);
    seconds(2);
    EXPECT_FALSE(station->resumeOffer().form.visible);
    EXPECT_TRUE(batch().Running);
    EXPECT_EQ(batch().BatchCount, 1);
}
