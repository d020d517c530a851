// The axes and the run-time rules that need no image: ramps, moves, homing,
// arcs, thread control and the pipe's count of entries.
#include "simulator/plc_axis_motion.h"
#include "simulator/register_banks.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using Tessary::AxisMotion;
using Tessary::RegisterBanks;

// The lower limit is 0.2 s: 0 and 150 ms both come out as 0.2. There is no upper cap at 10 s,
// since 10001 ms still gives 10.001.
TEST(AxisRamp, TimesBelow200AreLiftedAndLongRampsAreKept)
{
    struct Case {
        uint32_t ms;
        float seconds;
    };
    const Case cases[] = {{0, 0.2f}, {150, 0.2f}, {200, 0.2f}, {500, 0.5f}, {10000, 10.0f}, {10001, 10.001f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AxisMotion::rampTimeSeconds(c.ms), c.seconds) << c.ms;
}

TEST(AxisMotionRun, FourAxesReachTheirTargetsAndStop)
{
    RegisterBanks banks;
    AxisMotion axes(&banks);
    const int32_t distances[] = {500, -300, 2000, 7};
    for (int a = 0; a < 4; ++a)
        axes.plc_axis_move_rel(a, distances[a], 200, 200, 1000, 0);
    // The tick argument is in microseconds, so 1000 ticks of 10000 make 10 s of simulated time.
    // One call advances all four axes, which is why no axis index is passed.
    for (int i = 0; i < 1000; ++i)
        axes.plc_axis_motion_tick(10000);
    for (int a = 0; a < 4; ++a) {
        EXPECT_EQ(axes.plc_axis_get_position(a), distances[a]) << a;
        EXPECT_FALSE(axes.plc_axis_is_running(a)) << a;
    }
}

TEST(AxisMotionRun, AZeroMoveKeepsTheSpeedAndStartsNothing)
{
    AxisMotion axes;
    axes.plc_axis_move_rel(0, 0, 200, 200, 400, 0);
    EXPECT_FALSE(axes.plc_axis_is_running(0));
    axes.plc_axis_motion_tick(10000);
    EXPECT_EQ(axes.plc_axis_get_position(0), 0);
}

// The limit holds whatever speed is asked for: the move requests 50000, yet a 10000 microsecond
// tick has room for at most 10000 / 100 = 100 steps.
TEST(AxisMotionRun, StepsNeverComeFasterThan100Microseconds)
{
    AxisMotion axes;
    axes.plc_axis_move_rel(0, 100000, 200, 200, 50000, 0);
    int32_t last = 0;
    for (int i = 0; i < 200; ++i) {
        axes.plc_axis_motion_tick(10000);
        EXPECT_LE(axes.plc_axis_get_position(0) - last, 100);
        last = axes.plc_axis_get_position(0);
    }
}

// Two equal moves are ended in different ways, axis 0 through its deceleration ramp and axis 1
// without one, so one run compares both stops.
TEST(AxisMotionRun, ADecelStopEndsEarlyAndAnEmergencyStopAtOnce)
{
    AxisMotion axes;
    axes.plc_axis_move_rel(0, 100000, 200, 200, 2000, 0);
    axes.plc_axis_move_rel(1, 100000, 200, 200, 2000, 0);
    for (int i = 0; i < 100; ++i)
        axes.plc_axis_motion_tick(10000);
    axes.plc_axis_decel_stop(0);
    axes.plc_axis_emergency_stop(1);
    // Read before the next tick, so the comparison at the end would show even a single step made
    // after the emergency stop.
    const int32_t stoppedAt = axes.plc_axis_get_position(1);
    // Three more seconds are ample for the 200 ms ramp to run out.
    for (int i = 0; i < 300; ++i)
        axes.plc_axis_motion_tick(10000);
    EXPECT_FALSE(axes.plc_axis_is_running(0));
    EXPECT_LT(axes.plc_axis_get_position(0), 100000);
    EXPECT_EQ(axes.plc_axis_get_position(1), stoppedAt);
}

TEST(AxisHoming, SearchesTheSwitchLeavesItAndZeroesThePosition)
{
    RegisterBanks banks;
    AxisMotion axes(&banks);
    Tessary::plc_axis_param_t p;
    p.run_speed = 1000;
    p.home_speed = 1000;
    axes.plc_axis_set_param(0, &p);
    // Home input 3 is the input the banks address as 2: this call counts from 1, the banks from 0.
    axes.plc_axis_set_home_input(0, 3);
    axes.plc_axis_home_start(0, 0, 1);
    bool done = false;
    // The bound of 2000 passes ends a homing that never completes, and the check of done then
    // fails instead of the test hanging.
    for (int i = 0; i < 2000 && !done; ++i) {
        // The switch is simulated from the position. It closes at 250 and opens only when homing
        // step 5 has brought the axis back to 240 or less. Once the position is zeroed neither
        // condition can close it again.
        if (axes.plc_axis_get_position(0) >= 250)
            banks.plc_set_input_state(2, true);
        if (axes.plc_axis_home_get_step(0) == 5 && axes.plc_axis_get_position(0) <= 240)
            banks.plc_set_input_state(2, false);
        axes.plc_axis_motion_tick(10000);
        // The service call runs after the tick, so it works with the position this pass has just
        // reached.
        axes.plc_axis_home_service(0);
        done = axes.plc_axis_home_is_done(0);
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(axes.plc_axis_get_position(0), 0);
}

// A new absolute target on a running axis only moves its target: the move
// goes on with its old step count until a speed change plans it anew.
TEST(AxisMotionRun, AnAbsoluteTargetOnARunningAxisWaitsForASpeedChange)
{
    // Both passes run the same move and differ only in the speed change, so the end position, 3000
    // or 5000, depends on that call alone.
    for (const bool speedChange : {false, true}) {
        SCOPED_TRACE(speedChange);
        AxisMotion axes;
        axes.plc_axis_move_rel(0, 3000, 200, 200, 1000, 0);
        for (int i = 0; i < 50; ++i)
            axes.plc_axis_motion_tick(10000);
        // The rest of the case needs a move still under way. An axis already at rest would take
        // the absolute target as a new move, so the test stops here if it is not running.
        ASSERT_TRUE(axes.plc_axis_is_running(0));
        axes.plc_axis_move_abs(0, 5000, 200, 200, 1000, 0);
        EXPECT_EQ(axes.target(0), 5000);
        if (speedChange)
            axes.plc_axis_speed_realtime(0, 200, 200, 2000);
        for (int i = 0; i < 2000 && axes.plc_axis_is_running(0); ++i)
            axes.plc_axis_motion_tick(10000);
        EXPECT_FALSE(axes.plc_axis_is_running(0));
        EXPECT_EQ(axes.plc_axis_get_position(0), speedChange ? 5000 : 3000);
    }
}

TEST(AxisMotionRun, ARunningAxisWhoseSpeedBecameZeroStaysWithoutMoving)
{
    AxisMotion axes;
    axes.plc_axis_move_rel(0, 100000, 200, 200, 1000, 0);
    for (int i = 0; i < 50; ++i)
        axes.plc_axis_motion_tick(10000);
    axes.plc_axis_speed_realtime(0, 200, 200, 0);
    // These ticks let the axis slow down before its position is sampled; the second hundred then
    // shows that it stays there.
    for (int i = 0; i < 100; ++i)
        axes.plc_axis_motion_tick(10000);
    const int32_t held = axes.plc_axis_get_position(0);
    for (int i = 0; i < 100; ++i)
        axes.plc_axis_motion_tick(10000);
    // Speed zero is not a stop: the axis still counts as running and its move stays open until
    // plc_axis_stop ends it.
    EXPECT_TRUE(axes.plc_axis_is_running(0));
    EXPECT_EQ(axes.plc_axis_get_position(0), held);
    axes.plc_axis_stop(0);
    EXPECT_FALSE(axes.plc_axis_is_running(0));
}

// An arc whose end is its start runs the whole circle and comes back.
TEST(AxisArc, AnArcEndingWhereItStartsRunsAFullCircle)
{
    AxisMotion axes;
    // The centre lies 500 to the left of the start, so the radius is 500 and the far side is at x
    // = -1000.
    ASSERT_EQ(axes.plc_interp_arc_start(-500, 0, 0, 0, 1, 200, 200, 2000, 0), 1);
    int32_t farthest = 0;
    for (int i = 0; i < 1000 && axes.plc_interp_is_running(); ++i) {
        axes.plc_axis_motion_tick(10000);
        // The extreme has to be recorded during the run, because an arc that never moved would
        // also end at (0, 0).
        farthest = std::min(farthest, axes.plc_axis_get_position(0));
    }
    EXPECT_FALSE(axes.plc_interp_is_running());
    EXPECT_EQ(farthest, -1000) << "the far side of the circle";
    EXPECT_EQ(axes.plc_axis_get_position(0), 0);
    EXPECT_EQ(axes.plc_axis_get_position(1), 0);
}

TEST(AxisArc, AQuarterCircleEndsOnItsTarget)
{
    AxisMotion axes;
    // Start at (r, 0) from the centre: centre offset (-r, 0), end (-r, r).
    ASSERT_EQ(axes.plc_interp_arc_start(-1000, 0, -1000, 1000, 1, 200, 200, 2000, 0), 1);
    for (int i = 0; i < 500 && axes.plc_interp_is_running(); ++i)
        axes.plc_axis_motion_tick(10000);
    EXPECT_FALSE(axes.plc_interp_is_running());
    EXPECT_EQ(axes.plc_axis_get_position(0), -1000);
    EXPECT_EQ(axes.plc_axis_get_position(1), 1000);
}

TEST(AxisArc, ArcsOffTheCircleOrOnABusyAxisAreRefused)
{
    AxisMotion axes;
    // The start is 1000 from the centre but the end (-1000, 1100) is 1100 from it, so no single
    // circle holds both.
    EXPECT_EQ(axes.plc_interp_arc_start(-1000, 0, -1000, 1100, 1, 200, 200, 2000, 0), 0);
    // A centre offset of (0, 0) puts the centre on the start, which leaves a radius of zero.
    EXPECT_EQ(axes.plc_interp_arc_start(0, 0, 5, 5, 1, 200, 200, 2000, 0), 0);
    // Axis 0 is made busy first. The arc below is the one the quarter circle test sees accepted,
    // so the running axis is the only reason for its refusal.
    axes.plc_axis_move_rel(0, 100, 200, 200, 100, 0);
    EXPECT_EQ(axes.plc_interp_arc_start(-1000, 0, -1000, 1000, 1, 200, 200, 2000, 0), 0);
}

TEST(Banks, ReadsBeyondABankGiveZeroAndBitsLiveInTheLowByte)
{
    RegisterBanks banks;
    // A write beyond the bank is dropped without an error, and reading the same index gives 0.
    banks.mb_set_Greg(720, 5);
    EXPECT_EQ(banks.mb_get_Greg(720), 0);
    banks.mb_set_Creg(67, 9);
    EXPECT_EQ(banks.mb_get_Creg(67), 9);
    banks.mb_set_Mreg(9, 1);
    // Eight flags share a word: flag 9 is 8 * 1 + 1, so it is bit 1 of word 1 and reads as 0x02.
    EXPECT_EQ(banks.bitWord(RegisterBanks::BitBank::M, 1), 0x02);
    banks.mb_set_Mreg(300, 1);
    EXPECT_EQ(banks.mb_get_Mreg(300), 0);
    // The preset 7 shows that a call returning 1 leaves the caller's byte as it was.
    uint8_t out = 7;
    EXPECT_EQ(banks.plc_read_sensor(4, &out), 1);
    EXPECT_EQ(out, 7);
    banks.mb_set_Greg(3, 1);
    banks.mb_set_Creg(3, 1);
    banks.clearForInit();
    EXPECT_EQ(banks.mb_get_Greg(3), 1);
    EXPECT_EQ(banks.mb_get_Creg(3), 0);
}

// The controller's init keeps what the engineer set up (registers and
// analog values) and clears counters, the I/O words and the clock.
TEST(Banks, InitKeepsTheSetUpWordsAndClearsTheRunTimeOnes)
{
    using WB = RegisterBanks::WordBank;
    const struct {
        WB bank;
        bool kept;
    } cases[] = {{WB::G, true},   {WB::W, true},  {WB::T, true},   {WB::V, true},  {WB::F, true},
                 {WB::Ai, true},  {WB::Ao, true}, {WB::Pe, true},  {WB::Se, true}, {WB::C, false},
                 {WB::X, false},  {WB::Y16, false}, {WB::Z, false}, {WB::U, false}, {WB::CLK, false}};
    RegisterBanks banks;
    // Every bank is filled before the single clear, so a 0 afterwards can only come from
    // clearForInit and a 42 only from a bank it spares.
    for (const auto& c : cases)
        banks.setWord(c.bank, 1, 42);
    banks.clearForInit();
    for (const auto& c : cases)
        EXPECT_EQ(banks.word(c.bank, 1), c.kept ? 42 : 0) << int(c.bank);
}

} // namespace
