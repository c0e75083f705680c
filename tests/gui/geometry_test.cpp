#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/clock_scaler.h"
#include "instruments/bar_fill.h"
#include "instruments/flow_marks.h"
#include "instruments/grid_rows.h"
#include "instruments/segment_mask.h"
#include "instruments/text_fit.h"

using namespace vantor::instruments;
using vantor::gui::ClockScaler;

namespace {

// "abcdefg" letters for the lit segments, the way data sheets write them.
SegmentMask fromLetters(const std::string &letters)
{
    std::uint8_t bits = 0;
    for (char c : letters)
        bits |= static_cast<std::uint8_t>(1u << (c - 'a'));
    return SegmentMask(bits);
}

// A row of cells read back as text: digits, '-' and ' '.
std::string readBack(const std::vector<SegmentMask> &cells)
{
    std::string out;
    for (SegmentMask m : cells) {
        char c = '?';
        if (m == SegmentMask::blank())
            c = ' ';
        else if (m == SegmentMask::minus())
            c = '-';
        for (int d = 0; d <= 9; ++d) {
            if (m == SegmentMask::digit(d))
                c = static_cast<char>('0' + d);
        }
        out += c;
    }
    return out;
}

} // namespace

TEST(SegmentMask, DigitsLightTheirSegments)
{
    const char *expected[10]
        = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
    for (int d = 0; d <= 9; ++d)
        EXPECT_EQ(SegmentMask::digit(d), fromLetters(expected[d])) << "digit " << d;
    EXPECT_EQ(SegmentMask::minus(), fromLetters("g"));
    EXPECT_EQ(SegmentMask::digit(10), SegmentMask::blank());
}

TEST(SegmentMask, DisplayShowsValueRightAligned)
{
    struct Case
    {
        int value;
        int digits;
        bool sign;
        bool powerOff;
        const char *shown;
    };
    const Case cases[] = {
        {0, 3, false, false, "  0"},
        {450, 4, false, false, " 450"},
        {999, 3, false, false, "999"},
        {12, 4, true, false, "   12"},
        {-12, 4, true, false, "-  12"},
        {-7, 3, false, false, " -7"}, // no sign cell: the minus takes a digit cell
        {-99, 3, false, false, "-99"},
        {-123, 3, false, false, "---"}, // does not fit
        {1000, 3, false, false, "---"},
        {INT_MIN, 4, true, false, " ----"},
        {88, 3, false, true, "   "}, // powered off
        {-5, 2, true, true, "   "},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(readBack(displayMasks(c.value, c.digits, c.sign, c.powerOff)), c.shown)
            << c.value << " on " << c.digits << " digits";
    }
}

TEST(BarFill, SegmentsFitTheBar)
{
    EXPECT_EQ(BarFill(450, 153, 4, 1).segmentCount(), 30);
    EXPECT_EQ(BarFill(450, 154, 4, 1).segmentCount(), 31); // 31 * 4 + 30 * 1
    EXPECT_EQ(BarFill(450, 158, 4, 1).segmentCount(), 31);
    EXPECT_EQ(BarFill(450, 159, 4, 1).segmentCount(), 32);
    EXPECT_EQ(BarFill(450, 3, 4, 1).segmentCount(), 0);
}

TEST(BarFill, PositionLightsWholeSegmentsFromTheBottom)
{
    // 30 segments over 0..450: 15 kg a segment.
    const BarFill bar(450, 153, 4, 1);
    struct Case
    {
        int position;
        int lit;
        int fill;
    };
    const Case cases[] = {
        {-3, 0, 0},    {0, 0, 0},      {1, 1, 4},      {15, 1, 4},     {16, 2, 9},
        {225, 15, 74}, {449, 30, 149}, {450, 30, 149}, {600, 30, 149},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(bar.litSegments(c.position), c.lit) << "position " << c.position;
        EXPECT_EQ(bar.fillLength(c.position), c.fill) << "position " << c.position;
    }
}

TEST(BarFill, SegmentTakesTheColourOfTheSectionItsTopFallsIn)
{
    const BarFill bar(450, 153, 4, 1);
    const int sections[][2] = {{0, 0}, {12, 0}, {13, 1}, {25, 1}, {26, 2}, {29, 2}};
    for (const auto &s : sections)
        EXPECT_EQ(bar.section(s[0], 200, 400), s[1]) << "segment " << s[0];
}

TEST(FlowMarks, MarksMoveOnePitchAndWrap)
{
    const FlowMarks marks(40, 10);
    EXPECT_EQ(marks.pitch(), 20);
    int phase = 0;
    std::vector<int> phases;
    phases.reserve(5);
    for (int tick = 0; tick < 5; ++tick)
        phases.push_back(phase = marks.nextPhase(phase));
    EXPECT_EQ(phases, (std::vector<int>{5, 10, 15, 0, 5}));
}

TEST(FlowMarks, CentresStayOnTheTubeAndFollowTheDirection)
{
    const FlowMarks marks(40, 10);
    using D = FlowMarks::Direction;
    struct Case
    {
        int phase;
        D direction;
        std::vector<int> centres;
    };
    const Case cases[] = {
        {0, D::Forward, {5, 25}},   {5, D::Forward, {10, 30}},
        {15, D::Forward, {20}}, // the next mark would stick out of the far end
        {0, D::Backward, {15, 35}}, {5, D::Backward, {10, 30}},
        {15, D::Backward, {20}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(marks.centres(c.phase, c.direction), c.centres) << "phase " << c.phase;
    EXPECT_TRUE(FlowMarks(6, 10).centres(0, D::Forward).empty());
}

TEST(GridRows, ScrollsOnlyAsFarAsTheCurrentRowNeeds)
{
    const GridRows rows(3);
    struct Case
    {
        int current;
        int count;
        int previousFirst;
        int first;
    };
    const Case cases[] = {
        {-1, 0, 0, 0}, // empty list
        {2, 10, 0, 0}, // already in view
        {3, 10, 0, 1}, // one below the view: one row down
        {9, 10, 0, 7}, // last row at the bottom
        {4, 10, 7, 4}, // above the view: it becomes the top row
        {5, 10, 3, 3},  {-1, 10, 9, 7}, // no current row: never past the end
        {1, 2, 5, 0}, // fewer rows than fit
        {12, 10, 2, 2}, // a current row the list does not have moves nothing
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rows.firstShown(c.current, c.count, c.previousFirst), c.first)
            << "row " << c.current << " of " << c.count << " from " << c.previousFirst;
    }
    EXPECT_EQ(GridRows(0).visible(), 1);
}

TEST(ClockScaler, RealTimeTimesSpeedInWholeMilliseconds)
{
    struct Case
    {
        double speed;
        std::vector<long long> ticksNs;
        std::vector<long long> advancedMs;
    };
    const Case cases[] = {
        {1, {20'000'000, 20'000'000}, {20, 20}},
        {1, {400'000, 400'000, 400'000}, {0, 0, 1}}, // fractions carry over
        {10, {20'000'000, 1'050'000}, {200, 10}},
        {0.5, {3'000'000, 3'000'000}, {1, 2}},
        {1, {0, -5'000'000, 2'000'000}, {0, 0, 2}}, // the real clock never runs back
    };
    for (const Case &c : cases) {
        ClockScaler scaler(c.speed);
        std::vector<long long> advanced;
        for (long long ns : c.ticksNs)
            advanced.push_back(scaler.advance(ns));
        EXPECT_EQ(advanced, c.advancedMs) << "speed " << c.speed;
    }
}

TEST(ClockScaler, ANewSpeedKeepsTheFractionCarried)
{
    ClockScaler scaler(1);
    EXPECT_EQ(scaler.advance(400'000), 0); // 0.4 ms of station time carried
    scaler.setSpeed(10);
    EXPECT_EQ(scaler.advance(60'000), 1); // 0.4 + 0.6
    EXPECT_EQ(scaler.realNsUntil(10), 1'000'000);
    scaler.setSpeed(0);
    EXPECT_EQ(scaler.speed(), 10) << "no speed without time";
}

// The wake-up for a deadline: the real time after which `advance` reaches it, counting
// the fraction already carried.
TEST(ClockScaler, RealTimeUntilADeadlineCountsTheCarry)
{
    ClockScaler normal(1);
    EXPECT_EQ(normal.realNsUntil(500), 500'000'000);
    ClockScaler fast(10);
    EXPECT_EQ(fast.realNsUntil(500), 50'000'000);
    EXPECT_EQ(fast.advance(1'050'000), 10); // 0.5 ms of station time carried
    EXPECT_EQ(fast.realNsUntil(20), 1'950'000);
    EXPECT_EQ(fast.advance(fast.realNsUntil(20)), 20);
    EXPECT_EQ(ClockScaler(3).realNsUntil(1), 333'334) << "rounded up, never early";
}

TEST(TextFit, ShrinksToTheFloorThenSlidesSoThatTheEndStaysInView)
{
    struct Case
    {
        int letters; // each as wide as the font's pixel size
        int nominal;
        int floor;
        int pixelSize;
        int offset;
    };
    // 100 pixels of room.
    const Case cases[] = {
        {0, 16, 12, 16, 0},     {5, 16, 12, 16, 0}, // 80: fits as it is
        {6, 16, 12, 16, 0}, // 96
        {7, 16, 12, 14, 0}, // 112, 105, then 98 fits
        {8, 16, 12, 12, 0}, // 96 at the floor itself
        {10, 16, 12, 12, -20}, // 120 even at the floor: its last 100 pixels shown
        {30, 16, 12, 12, -260}, {10, 16, 20, 16, -60}, // a floor above the font never enlarges it
    };
    for (const Case &c : cases) {
        int measured = 0;
        const TextFit fit(
            [&](int px) {
                ++measured;
                return c.letters * px;
            },
            100, c.nominal, c.floor);
        EXPECT_EQ(fit.pixelSize(), c.pixelSize) << c.letters << " letters";
        EXPECT_EQ(fit.offset(), c.offset) << c.letters << " letters";
        EXPECT_LE(measured, c.nominal - c.pixelSize + 1) << "measures each size once at most";
    }
}
