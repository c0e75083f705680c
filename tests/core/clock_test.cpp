/*
 * Tests VirtualClock, a clock advanced by hand that fires interval timers and one-off actions as
 * their time comes, in time order. Within one instant, due timers run in the order they were
 * enabled, then actions in the order given, including actions added at that instant.
 */
#include "clock.h"

#include <gtest/gtest.h>

#include <string>

using vantor::VirtualClock;

TEST(VirtualClock, FiresDueTimersInTimeOrderAndTiesInEnableOrder)
{
    VirtualClock clock;
    std::string log;
    auto &slow = clock.addTimer(1000, [&] { log += "S"; });
    auto &fast = clock.addTimer(500, [&] { log += "F"; });
    fast.setEnabled(true); // enabled first: fires first when both are due
    slow.setEnabled(true);
    clock.advance(2000);
    // Fast fires at 500, 1000, 1500 and 2000, and slow at 1000 and 2000. At both shared instants F
    // comes before S, giving FFSFFS.
    EXPECT_EQ(log, "FFSFFS");
    EXPECT_EQ(clock.now(), 2000);
}

TEST(VirtualClock, EnablingStartsAFreshIntervalAndDisablingStops)
{
    VirtualClock clock;
    int ticks = 0;
    auto &t = clock.addTimer(20, [&] { ++ticks; });
    clock.advance(15);
    t.setEnabled(true); // due at 35
    // Enabled at 15, the first tick is due at 35: 34 gives nothing, 35 gives one tick.
    clock.advance(19);
    EXPECT_EQ(ticks, 0);
    clock.advance(1);
    EXPECT_EQ(ticks, 1);
    t.setEnabled(false);
    clock.advance(100);
    EXPECT_EQ(ticks, 1);
}

TEST(VirtualClock, ATimerCanSwitchItselfOffInsideItsTick)
{
    VirtualClock clock;
    int ticks = 0;
    vantor::Timer *self = nullptr;
    // Ticks come at 20, 40 and 60. The third disables its own timer, and nothing fires in the rest
    // of the 1000 ms.
    self = &clock.addTimer(20, [&] {
        if (++ticks == 3)
            self->setEnabled(false);
    });
    self->setEnabled(true);
    clock.advance(1000);
    EXPECT_EQ(ticks, 3);
}

TEST(VirtualClock, OneOffActionsRunAfterTheTimersOfTheirInstantInTheOrderGiven)
{
    VirtualClock clock;
    std::string log;
    auto &t = clock.addTimer(500, [&] { log += "T"; });
    t.setEnabled(true);
    clock.at(500, [&] { log += "a"; });
    clock.at(250, [&] { log += "c"; });
    clock.at(500, [&] {
        log += "b";
        clock.at(500, [&] { log += "d"; }); // added at its own instant: runs next
    });
    EXPECT_EQ(clock.untilNextDue(), 250);
    clock.advance(1000);
    // c runs at 250. At 500 the timer fires first, then a and b, then d, which b added for 500. T
    // fires again at 1000.
    EXPECT_EQ(log, "cTabdT");
    EXPECT_EQ(clock.fired(), 2u) << "actions are no timer events";
}

TEST(VirtualClock, AnActionWakesTheClockWithoutAnyTimerAndRunsOnce)
{
    VirtualClock clock;
    int runs = 0;
    clock.at(70, [&] { ++runs; });
    EXPECT_EQ(clock.untilNextDue(), 70);
    clock.advance(69);
    EXPECT_EQ(runs, 0);
    clock.advance(1);
    EXPECT_EQ(runs, 1);
    // Once the only action has run, nothing is due and the result is empty.
    EXPECT_EQ(clock.untilNextDue(), std::nullopt);
    clock.advance(1000);
    EXPECT_EQ(runs, 1);
}
