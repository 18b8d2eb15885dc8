#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/base/Worker.h"
#include "support/MainThreadPump.h"

namespace {

using namespace std::chrono_literals;

// The work runs on a thread of its own; its result reaches the main thread only through the queue
// the frame loop runs, and counts as undelivered until then.
TEST(Worker, TheResultIsDeliveredOnTheMainThreadThroughItsQueue) {
    tern::mainthread::adoptCurrentThread();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id workedOn;
    std::string got;
    bool deliveredOnMain = false;
    tern::worker::run(
        [&workedOn] {
            workedOn = std::this_thread::get_id();
            return std::string("parsed");
        },
        [&](std::string result) {
            got = std::move(result);
            deliveredOnMain = tern::mainthread::isCurrent();
        });
    EXPECT_EQ(tern::worker::undelivered(), 1u);
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(testing_support::pumpMainThreadUntil([&] { return !got.empty(); }, 20s));
    EXPECT_EQ(got, "parsed");
    EXPECT_TRUE(deliveredOnMain);
    EXPECT_NE(workedOn, mainThread);
    EXPECT_EQ(tern::worker::undelivered(), 0u);
}

// A frame waits for a worker's result within its budget, as it waits for a transfer, so that the
// step it starts is not put off to the next frame.
TEST(Worker, AFrameWaitsForAResultWithinItsBudget) {
    tern::mainthread::adoptCurrentThread();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool delivered = false;
    tern::worker::run(
        [released] {
            released.wait();
            return 1;
        },
        [&](int) { delivered = true; });
    std::thread releaser([&release] { release.set_value(); });
    tern::mainthread::runPendingWithin(20s);
    releaser.join();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(tern::worker::undelivered(), 0u);
}

// A queue that filled up between frames runs within the frame's budget: the first task runs
// whatever the time, none starts once the budget is spent, and the rest keep their order for the
// next call. With nothing awaited, a task queued by a task waits for the next call too.
TEST(Worker, QueuedTasksStopAtTheBudgetAndTheRestWaitInOrder) {
    tern::mainthread::adoptCurrentThread();
    tern::mainthread::runPending();
    std::vector<int> ran;
    for (int i = 0; i < 4; ++i) tern::mainthread::post([&ran, i] { ran.push_back(i); });
    EXPECT_EQ(tern::mainthread::runPendingWithin(0s), 1u);
    EXPECT_EQ(ran, (std::vector<int>{0}));
    EXPECT_EQ(tern::mainthread::runPendingWithin(0s), 1u);
    EXPECT_EQ(tern::mainthread::runPendingWithin(20s), 2u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));

    tern::mainthread::post([&ran] {
        ran.push_back(4);
        tern::mainthread::post([&ran] { ran.push_back(5); });
    });
    EXPECT_EQ(tern::mainthread::runPendingWithin(20s), 1u);
    EXPECT_EQ(tern::mainthread::runPending(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// A task queue runs its tasks in the order they were queued, one after another, on one thread
// that is not the caller's.
TEST(Worker, ATaskQueueRunsItsTasksInOrderOnOneThreadOfItsOwn) {
    static auto* queue = new tern::worker::TaskQueue();
    std::mutex seen;
    std::vector<int> order;
    std::set<std::thread::id> threads;
    std::promise<void> last;
    for (int i = 0; i < 3; ++i) {
        queue->post([&, i] {
            std::lock_guard<std::mutex> hold(seen);
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
        });
    }
    queue->post([&last] { last.set_value(); });
    last.get_future().wait();
    std::lock_guard<std::mutex> hold(seen);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

// A queue of several threads runs that many tasks at once: each of these waits until all have
// started, which one thread, or two, would never see.
TEST(Worker, ATaskQueueOfSeveralThreadsRunsThatManyTasksAtOnce) {
    constexpr int kThreads = 3;
    static auto* queue = new tern::worker::TaskQueue(kThreads);
    std::mutex seen;
    std::condition_variable changed;
    int started = 0;
    int sawAll = 0;
    int ended = 0;
    for (int i = 0; i < kThreads; ++i) {
        queue->post([&] {
            std::unique_lock<std::mutex> hold(seen);
            ++started;
            changed.notify_all();
            if (changed.wait_for(hold, 20s, [&] { return started == kThreads; })) ++sawAll;
            ++ended;
            changed.notify_all();
        });
    }
    std::unique_lock<std::mutex> hold(seen);
    ASSERT_TRUE(changed.wait_for(hold, 60s, [&] { return ended == kThreads; }));
    EXPECT_EQ(sawAll, kThreads);
}

}  // namespace
