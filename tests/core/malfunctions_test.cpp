/*
 * Runs a started station through its trainer malfunctions. Each is switched by name, at once or
 * after a delay, and shows in the plant's FaultWord and InWord and in the list of those on, but on
 * the mimic only at the next half-second refresh. Delayed changes wait in a pending list ordered
 * by due time and are taken after the timers due at their instant. Cancel and clear withdraw them,
 * and a new start drops them all. Freezing stops the station clock and the pending changes with
 * it, while touches still work.
 */
#include "station_fixture.h"

#include "shell/cp1251.h"
#include "shell/ini_document.h"

#include <fstream>
#include <sstream>

using namespace vantor;

namespace {

// A started station whose malfunctions are switched by name, as the trainer switches them.
struct MalfunctionTest : test::StationFixture
{
    // Every test begins on a started station. Calling start() again resets it, as the loops do for
    // each case.
    void SetUp() override { start(); }
    void change(const std::string &name, bool on, std::int64_t afterMs = 0)
    {
        // An empty reply means the change was accepted.
        ASSERT_EQ(station->malfunction(name, on, afterMs), "") << name;
    }
    void ms(std::int64_t n) { station->advance(n); }
    // Reads one bit of the plant's current InWord.
    bool in(int bit) { return TestBit(bit, plant().InWord); }
    std::string listed()
    {
        std::string out;
        // Names come in the order of Malfunctions::names, not the order they were switched on,
        // joined by single spaces.
        for (const std::string &name : station->malfunctionsOn())
            out += (out.empty() ? "" : " ") + name;
        return out;
    }
};

} // namespace

TEST_F(MalfunctionTest, EachSignalMalfunctionChangesTheBitItsPlantFaultSets)
{
    const struct
    {
        const char *name;
        unsigned faultWord; // after the change, from 0 at start-up
        unsigned inWord; // after the change, from 0xD4AA
    } cases[] = {
        {"feeder1", 0x104, 0xD4AA},
        {"feeder2", 0x108, 0xD4AA},
        {"feeder3", 0x110, 0xD4AA},
        {"feeder4", 0x120, 0xD4AA},
        {"prefeeder1", 0x101, 0xD4AA},
        {"prefeeder2", 0x102, 0xD4AA},
        {"mixer", 0x140, 0xD4AA},
        {"conveyor", 0x180, 0xD4AA},
        {"air", 0x000, 0xD4AA},
        {"bin1_empty", 0x100, 0xD4BA},
        {"bin2_empty", 0x100, 0xD4EA},
        {"bin3_empty", 0x100, 0xD5AA},
        {"bin4_empty", 0x100, 0xD6AA},
        {"bin1_full", 0x100, 0xD48A},
        {"bin2_full", 0x100, 0xD42A},
        {"packer_full", 0x100, 0x54AA},
        {"scale_gate_stuck", 0x100, 0xD4AA},
        {"mixer_gate_stuck", 0x100, 0xD4AA},
        {"scale_frozen", 0x100, 0xD4AA},
    };
    // One row per known malfunction: a name added to the table without a row here fails this
    // check.
    ASSERT_EQ(std::size(cases), Malfunctions::names.size());
    for (const auto &c : cases) {
        // Each case starts fresh, so FaultWord begins at 0. Any write sets 0x100 unless air is on:
        // feeder1 gives 0x100 | 0x004 = 0x104, and air alone leaves 0. Bin inputs set or clear one
        // InWord bit, as in 0xD4AA | 0x10 = 0xD4BA for bin1_empty.
        start();
        change(c.name, true);
        EXPECT_EQ(plant().FaultWord, c.faultWord) << c.name;
        EXPECT_EQ(plant().InWord, c.inWord) << c.name;
        EXPECT_EQ(listed(), c.name);
        change(c.name, false);
        EXPECT_EQ(plant().FaultWord, 0x100) << c.name << " off: air present, nothing faulty";
        EXPECT_EQ(plant().InWord, 0xD4AA) << c.name;
        EXPECT_EQ(listed(), "");
    }
}

TEST_F(MalfunctionTest, TheAirBitIsSetByEveryWriteUnlessTheAirIsGone)
{
    // With air on, the feeder2 write leaves 0x100 clear, giving 0x008. Turning air off writes
    // again and sets the bit, giving 0x108.
    change("air", true);
    change("feeder2", true);
    EXPECT_EQ(plant().FaultWord, 0x008);
    change("air", false);
    EXPECT_EQ(plant().FaultWord, 0x108);
    change("air", true);
    change("mixer", true);
    // Clearing turns everything off with a write, so the air bit comes back and the list empties.
    station->clearMalfunctions();
    EXPECT_EQ(plant().FaultWord, 0x100);
    EXPECT_EQ(listed(), "");
}

TEST_F(MalfunctionTest, TheAirAloneIsDrawnThoughTheWordEqualsItsShownCopy)
{
    halfSecond();
    ASSERT_EQ(form().iLAOK.activeColor, Color::clLime) << "layout colour, word 0 not drawn";
    change("air", true);
    // Air on keeps FaultWord at 0, equal to its shown copy. The next refresh must still redraw the
    // air LED red, and it leaves the feeder tube green.
    EXPECT_EQ(plant().FaultWord, plant().ShownFaultWord);
    EXPECT_EQ(form().iLAOK.activeColor, Color::clLime) << "shown at the next refresh";
    halfSecond();
    EXPECT_EQ(form().iLAOK.activeColor, Color::clRed);
    EXPECT_EQ(form().iP1.tubeColor, Color::clGreen);
    change("air", false);
    halfSecond();
    EXPECT_EQ(form().iLAOK.activeColor, Color::clLime);
}

// The redraw is asked for; the shown copy is what the settings keep, so a shutdown before
// the refresh stores what was on the screen.
TEST_F(MalfunctionTest, AShutdownBeforeTheRefreshStoresWhatWasShown)
{
    halfSecond();
    change("feeder1", true);
    change("bin3_empty", true);
    // Neither change is shown before the refresh, so both shown copies keep their earlier values.
    EXPECT_EQ(plant().ShownFaultWord, 0);
    EXPECT_EQ(plant().ShownInWord, 0xD4AA);
    ASSERT_TRUE(close());
    std::ifstream file(dir.file("Vantor.ini"), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const IniDocument ini = IniDocument::parse(cp1251ToUtf8(bytes.str()));
    // Vantor.ini is read as cp1251 bytes and converted before parsing. А1 holds the shown InWord,
    // 54442 being 0xD4AA in decimal, and А2 holds the shown FaultWord, 0.
    EXPECT_EQ(ini.value("Производство", "А2"), "0");
    EXPECT_EQ(ini.value("Производство", "А1"), "54442");
}

TEST_F(MalfunctionTest, ADelayedChangeRunsAfterTheTimersDueAtItsInstant)
{
    halfSecond();
    change("feeder1", true, 500); // due at 1000, with both timers
    ms(499);
    EXPECT_EQ(plant().FaultWord, 0);
    ms(1);
    // The change is taken at 1000, but after that instant's refresh, so the tube turns red only at
    // the refresh at 1500.
    EXPECT_EQ(plant().FaultWord, 0x104) << "taken at its instant";
    EXPECT_EQ(form().iP1.tubeColor, Color::clGreen) << "after that instant's refresh";
    ms(500);
    EXPECT_EQ(form().iP1.tubeColor, Color::clRed);
}

TEST_F(MalfunctionTest, ChangesDueAtOneInstantRunInTheOrderGiven)
{
    const struct
    {
        bool first, second, onAfter;
    } cases[] = {{true, false, false}, {false, true, true}, {true, true, true}};
    // When two changes fall due at one instant, the later call wins: on then off leaves the bit
    // clear, and off then on leaves it set.
    for (const auto &c : cases) {
        start();
        change("bin3_empty", c.first, 1000);
        change("bin3_empty", c.second, 1000);
        ms(1000);
        EXPECT_EQ(in(in::Bin3Empty), c.onAfter) << c.first << c.second;
    }
}

TEST_F(MalfunctionTest, AfterZeroIsAtOnce)
{
    // A zero delay applies within the call, with no clock advance.
    change("conveyor", true, 0);
    EXPECT_EQ(plant().FaultWord, 0x180);
    EXPECT_EQ(listed(), "conveyor");
}

TEST_F(MalfunctionTest, ALaterChangeLeavesAPendingOneAndCancelOrClearWithdrawsIt)
{
    // Pending after these calls: mixer on at 1500, feeder2 on at 2000 and mixer off at 3000. The
    // immediate feeder2 off does not withdraw the pending feeder2 on.
    change("feeder2", true, 2000);
    change("mixer", false, 3000);
    change("feeder2", false);
    change("mixer", true, 1500);
    // A reference to the live list, which empties as the changes are taken.
    const auto &pending = station->malfunctionsPending();
    ASSERT_EQ(pending.size(), 3U);
    EXPECT_EQ(Malfunctions::names[pending[0].which], "mixer");
    EXPECT_EQ(pending[0].dueMs, station->now() + 1500);
    EXPECT_EQ(Malfunctions::names[pending[2].which], "mixer");
    EXPECT_FALSE(pending[2].on);
    ms(1500);
    EXPECT_EQ(listed(), "mixer");
    ms(500);
    EXPECT_EQ(listed(), "feeder2 mixer");
    ms(1000);
    EXPECT_EQ(listed(), "feeder2");
    EXPECT_EQ(plant().FaultWord, 0x108);
    EXPECT_TRUE(pending.empty());

    change("air", true, 1000);
    change("feeder1", true, 1000);
    change("air", false, 2000);
    // Cancel withdraws both pending air changes and leaves feeder1 in place.
    EXPECT_EQ(station->cancelMalfunction("air"), "");
    ASSERT_EQ(pending.size(), 1U);
    EXPECT_EQ(Malfunctions::names[pending[0].which], "feeder1");
    ms(2000);
    EXPECT_EQ(listed(), "feeder1 feeder2");

    change("conveyor", true, 500);
    // Clear also drops the pending conveyor change, so nothing turns on at its instant.
    station->clearMalfunctions();
    EXPECT_TRUE(pending.empty());
    ms(500);
    EXPECT_EQ(listed(), "");
    EXPECT_EQ(station->cancelMalfunction("feeder9"), "unknown malfunction feeder9");
}

TEST_F(MalfunctionTest, BadInputChangesNothing)
{
    change("feeder1", true, 1000);
    // Taken so the refused calls below can be shown to leave the station untouched.
    const std::uint64_t revision = station->revision();
    EXPECT_EQ(station->malfunction("feeder5", true), "unknown malfunction feeder5");
    EXPECT_EQ(station->malfunction("", false), "unknown malfunction ");
    // A negative delay is refused even for a known name.
    EXPECT_EQ(station->malfunction("air", true, -1),
              "a malfunction cannot be delayed by a negative time");
    EXPECT_EQ(station->revision(), revision);
    EXPECT_EQ(plant().FaultWord, 0);
    EXPECT_EQ(plant().InWord, 0xD4AA);
    ms(1000);
    EXPECT_EQ(listed(), "feeder1") << "the pending change is still there";
}

TEST_F(MalfunctionTest, AStartBeginsWithEveryMalfunctionOffAndNothingPending)
{
    change("scale_frozen", true);
    change("feeder4", true, 1000);
    station->freeze();
    ASSERT_TRUE(close());
    // Close and start drop the malfunction that was on, the pending one and the freeze. Two
    // seconds later the pending feeder4 change still has not come.
    start();
    EXPECT_EQ(listed(), "");
    EXPECT_FALSE(station->frozen());
    seconds(2);
    EXPECT_EQ(listed(), "");
    EXPECT_EQ(plant().FaultWord, 0);
}

TEST_F(MalfunctionTest, StuckGatesStayWhereTheyAreAndAFrozenScaleWeighsNothing)
{
    halfSecond();
    change("scale_gate_stuck", true);
    change("mixer_gate_stuck", true);
    change("scale_frozen", true);
    // Both gates are commanded open and feeder 1 is started while both gates are stuck and the
    // scale is frozen.
    plant().setGate(gate::OpenScale, true);
    plant().setGate(gate::OpenMixer, true);
    plant().SetOutput(out::binFeeder(1));
    seconds(3);
    EXPECT_TRUE(in(in::ScaleGateClosed));
    EXPECT_TRUE(in(in::MixerGateClosed));
    EXPECT_FALSE(in(in::ScaleGateOpen));
    EXPECT_EQ(plant().WeightCounter, 0);

    change("scale_gate_stuck", false);
    seconds(1); // two ticks: leaves the closed end, reaches the open one
    EXPECT_TRUE(in(in::ScaleGateOpen));
    EXPECT_TRUE(in(in::MixerGateClosed));
    EXPECT_EQ(plant().WeightCounter, 0);
    // Once the scale is unfrozen, one second with feeder 1 running adds 2 to WeightCounter.
    change("scale_frozen", false);
    seconds(1);
    EXPECT_EQ(plant().WeightCounter, 2);
}

TEST_F(MalfunctionTest, AGateStuckHalfwayKeepsBothEndsDark)
{
    halfSecond();
    plant().setGate(gate::OpenMixer, true);
    seconds(1); // the arrow shows, then the gate leaves its closed end
    ASSERT_FALSE(in(in::MixerGateClosed));
    // The gate sticks after leaving its closed end, so neither end input comes on, however long
    // the test waits.
    change("mixer_gate_stuck", true);
    seconds(5);
    EXPECT_FALSE(in(in::MixerGateClosed));
    EXPECT_FALSE(in(in::MixerGateOpen));
}

TEST_F(MalfunctionTest, FrozenTheClockStandsStillAndTouchesStillWork)
{
    halfSecond();
    change("feeder1", true, 500);
    station->freeze();
    EXPECT_TRUE(station->frozen());
    EXPECT_TRUE(form().TrainerPause.visible);
    EXPECT_EQ(station->control("TrainerPause"), nullptr) << "no operator's control";
    EXPECT_EQ(station->untilNextTimer(), std::nullopt) << "the panel's clock sleeps";
    // Neither jump nor seconds moves a frozen clock: now stays at 500, and the change due at 1000
    // waits.
    station->jump(60'000);
    seconds(5);
    EXPECT_EQ(station->now(), 500);
    EXPECT_EQ(plant().FaultWord, 0) << "the delayed change waits with the clock";
    // Touches are still handled while the station is frozen.
    touch("iSL2");
    EXPECT_EQ(form().PageControl1.page, 1);

    station->run();
    EXPECT_FALSE(form().TrainerPause.visible);
    // After run, the pending change is still due 500 ms later.
    EXPECT_EQ(station->untilNextTimer(), 500) << "the change is still due at 1000";
    station->jump(500);
    EXPECT_EQ(station->now(), 1000);
    EXPECT_EQ(plant().FaultWord, 0x104);
}
