#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scheduler.h"

namespace tern {
namespace {

int targetA, targetB;  // any address serves as a target

// Runs `frames` scheduler passes of dt and records the call count after each.
std::vector<int> countsPerFrame(Scheduler& scheduler, const int& calls, int frames, float dt) {
    std::vector<int> counts;
    for (int i = 0; i < frames; ++i) {
        scheduler.update(dt);
        counts.push_back(calls);
    }
    return counts;
}

TEST(Scheduler, IntervalZeroWithRepeatOneIsCalledExactlyTwiceOnLaterFrames) {
    Scheduler scheduler;
    int calls = 0;
    scheduler.schedule(
        &targetA, "update", [&](float) { ++calls; }, 0, 1, 0, false);
    // The first pass only starts the clock; then one call per frame until the repeats run out.
    EXPECT_EQ(countsPerFrame(scheduler, calls, 5, 1.0f / 60), (std::vector<int>{0, 1, 2, 2, 2}));
    EXPECT_FALSE(scheduler.isScheduled(&targetA, "update"));
}

TEST(Scheduler, TimersCallWithTheTimeSinceTheirLastCall) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<float> expectedArguments;  // over 9 passes of 0.25 s
    };
    const Case cases[] = {
        {"every half second", 0.5f, Scheduler::kRepeatForever, 0, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"twice after a delay", 0.5f, 1, 1.0f, {1.0f, 0.5f}},
        {"once after a delay", 0, 0, 0.75f, {0.75f}},
        {"every frame, three times", 0, 2, 0, {0.25f, 0.25f, 0.25f}},
    };
    for (const Case& c : cases) {
        Scheduler scheduler;
        std::vector<float> arguments;
        scheduler.schedule(
            &targetA, "timer", [&](float dt) { arguments.push_back(dt); }, c.interval, c.repeat,
            c.delay, false);
        for (int i = 0; i < 9; ++i) scheduler.update(0.25f);
        EXPECT_EQ(arguments, c.expectedArguments) << c.name;
    }
}

TEST(Scheduler, ScheduleOnceCallsOnceAndForgetsTheTimer) {
    Scheduler scheduler;
    std::vector<float> arguments;
    scheduler.scheduleOnce(
        &targetA, "once", [&](float dt) { arguments.push_back(dt); }, 0.5f);
    for (int i = 0; i < 6; ++i) scheduler.update(0.25f);
    EXPECT_EQ(arguments, std::vector<float>{0.5f});
    EXPECT_FALSE(scheduler.isScheduled(&targetA, "once"));
}

TEST(Scheduler, UnschedulingFromInsideItsOwnCallbackStopsFurtherCalls) {
    Scheduler scheduler;
    int calls = 0;
    std::string captured = "kept alive until the callback returns";
    scheduler.schedule(
        &targetA, "self",
        [&scheduler, &calls, captured](float) {
            scheduler.unschedule(&targetA, "self");
            // The callback's captures must survive its own unscheduling.
            EXPECT_EQ(captured, "kept alive until the callback returns");
            ++calls;
        },
        0, false);
    for (int i = 0; i < 5; ++i) scheduler.update(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(scheduler.isScheduled(&targetA, "self"));
}

TEST(Scheduler, ACallbackMayRescheduleItsOwnKey) {
    // The update-checker pattern: unschedule, then schedule the same key again with repeat 1.
    Scheduler scheduler;
    int calls = 0;
    std::function<void(float)> step = [&](float) {
        ++calls;
        scheduler.unschedule(&targetA, "step");
        if (calls < 3) scheduler.schedule(&targetA, "step", step, 0, 1, 0, false);
    };
    scheduler.schedule(&targetA, "step", step, 0, 1, 0, false);
    EXPECT_EQ(countsPerFrame(scheduler, calls, 8, 0.1f), (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 3}))
        << "a timer scheduled inside a callback starts its clock on the next pass";
}

TEST(Scheduler, UnschedulingAnotherTargetFromACallbackTakesEffectInTheSamePass) {
    Scheduler scheduler;
    int callsOfB = 0;
    scheduler.schedule(
        &targetA, "killer", [&](float) { scheduler.unscheduleAllForTarget(&targetB); }, 0, false);
    scheduler.schedule(
        &targetB, "victim", [&](float) { ++callsOfB; }, 0, false);
    scheduler.update(0.1f);  // starts both clocks
    scheduler.update(0.1f);
    EXPECT_EQ(callsOfB, 0);
    EXPECT_FALSE(scheduler.isScheduled(&targetB, "victim"));
}

TEST(Scheduler, APausedTargetsTimersDoNotAdvance) {
    Scheduler scheduler;
    int callsOfA = 0, callsOfB = 0;
    scheduler.schedule(
        &targetA, "a", [&](float) { ++callsOfA; }, 1.0f, false);
    scheduler.schedule(
        &targetB, "b", [&](float) { ++callsOfB; }, 1.0f, false);
    scheduler.update(0.25f);  // starts both clocks
    scheduler.update(0.5f);
    scheduler.pauseTarget(&targetA);
    EXPECT_TRUE(scheduler.isTargetPaused(&targetA));
    for (int i = 0; i < 8; ++i) scheduler.update(0.5f);
    EXPECT_EQ(callsOfA, 0);
    EXPECT_EQ(callsOfB, 4);
    scheduler.resumeTarget(&targetA);
    scheduler.update(0.25f);
    EXPECT_EQ(callsOfA, 0) << "0.75 s of the second have run";
    scheduler.update(0.25f);
    EXPECT_EQ(callsOfA, 1);
}

TEST(Scheduler, ATargetPausedBeforeSchedulingStaysPaused) {
    Scheduler scheduler;
    int calls = 0;
    scheduler.pauseTarget(&targetA);
    scheduler.schedule(
        &targetA, "a", [&](float) { ++calls; }, 0, false);
    scheduler.scheduleUpdate(
        &targetA, 0, [&](float) { ++calls; }, false);
    for (int i = 0; i < 3; ++i) scheduler.update(0.1f);
    EXPECT_EQ(calls, 0);
}

TEST(Scheduler, UpdatesRunEveryFrameByPriorityBeforeTimers) {
    Scheduler scheduler;
    std::vector<std::string> order;
    int targetC;
    scheduler.schedule(
        &targetC, "timer", [&](float) { order.push_back("timer"); }, 0, false);
    scheduler.scheduleUpdate(
        &targetA, 5, [&](float) { order.push_back("5"); }, false);
    scheduler.scheduleUpdate(
        &targetB, -1, [&](float) { order.push_back("-1"); }, false);
    scheduler.scheduleUpdate(
        &targetC, 0, [&](float) { order.push_back("0"); }, false);
    scheduler.update(0.1f);
    scheduler.update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"-1", "0", "5", "-1", "0", "5", "timer"}));
    scheduler.unscheduleUpdate(&targetB);
    order.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"0", "5", "timer"}));
}

TEST(Scheduler, SchedulingAKeyAgainReplacesItsTimer) {
    Scheduler scheduler;
    std::vector<std::string> calls;
    scheduler.schedule(
        &targetA, "k", [&](float) { calls.push_back("old"); }, 0, false);
    scheduler.schedule(
        &targetA, "k", [&](float) { calls.push_back("new"); }, 0, false);
    scheduler.update(0.1f);
    scheduler.update(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"new"});
}

}  // namespace
}  // namespace tern
