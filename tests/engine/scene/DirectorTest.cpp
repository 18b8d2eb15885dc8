/*
 * Checks the frame loop: the order of work within a frame, scene changes, pausing, delivery of
 * results from other threads, and the sizes taken from the view. Scenes, actions and pooled
 * objects write into a shared journal, and comparing the whole journal fixes both the order and
 * the absence of extra events. Some tests use the shared director after booting it, while the
 * delivery tests make a director of their own and set a time budget on it. The awaited count
 * belongs to the main thread queue rather than to a director, so those tests put it back when they
 * end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/base/Retained.h"
#include "engine/base/Worker.h"
#include "engine/graphics/GLView.h"
#include "engine/scene/Action.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "support/EngineSetup.h"

namespace tern {
namespace {

using Journal = std::vector<std::string>;

// A scene that writes its life and its drawing into a journal.
class JournalScene : public Scene {
  public:
    JournalScene(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {
        init();
    }
    ~JournalScene() override { journal_->push_back(name_ + " destroyed"); }
    void onEnter() override {
        // The base class runs first in these hooks, so an entry is written once the scene's own
        // step is complete.
        Scene::onEnter();
        journal_->push_back(name_ + " enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        journal_->push_back(name_ + " entered");
    }
    void onExit() override {
        Scene::onExit();
        journal_->push_back(name_ + " exit");
    }
    void cleanup() override {
        Scene::cleanup();
        journal_->push_back(name_ + " cleanup");
    }
    void draw() override { journal_->push_back(name_ + " draw"); }

  private:
    Journal* journal_;
    std::string name_;
};

// The reference from new is adopted rather than added to. Once the temporary is gone the director
// holds the only one, so the journal shows the very moment at which it lets the scene go.
Retained<Scene> makeScene(Journal* journal, const std::string& name) {
    return Retained<Scene>::adopt(new JournalScene(journal, name));
}

class JournalAction : public ActionInterval {
  public:
    // Ten seconds outlast the few short frames these tests run, so the action never finishes by
    // itself.
    explicit JournalAction(Journal* journal) : ActionInterval(10), journal_(journal) {}
    void update(float) override { journal_->push_back("action"); }

  private:
    Journal* journal_;
};

class JournalObject : public Object {
  public:
    // Its destructor is the visible event: an autoreleased instance dies when the pool is emptied.
    explicit JournalObject(Journal* journal) : journal_(journal) {}
    ~JournalObject() override { journal_->push_back("pool drained"); }

  private:
    Journal* journal_;
};

TEST(Director, AFrameRunsTasksTimersActionsDrawingTheSwapAndThePoolInThatOrder) {
    testing_support::bootDirector();
    Director* director = Director::shared();
    Journal journal;
    director->runWithScene(makeScene(&journal, "first"));
    Scene* first = director->runningScene();
    director->scheduler()->schedule(
        first, "timer", [&](float) { journal.push_back("timer"); }, 0, false);
    // A timer with interval 0 does not fire in its first frame, so this frame is needed for the
    // next one to contain a timer entry.
    director->mainLoop(0.1f);  // starts the timer's clock
    first->runAction(Retained<Action>::adopt(new JournalAction(&journal)));
    journal.clear();

    mainthread::post([&] { journal.push_back("task"); });
    // The new scene is handed over before the frame, yet the frame still draws the old one. The
    // exchange comes after drawing, so the second scene enters without a draw entry of its own.
    director->replaceScene(makeScene(&journal, "second"));
    (new JournalObject(&journal))->autorelease();
    director->mainLoop(0.1f);

    EXPECT_EQ(journal,
              (Journal{"task", "timer", "action", "first draw", "first exit", "first cleanup",
                       "first destroyed", "second enter", "second entered", "pool drained"}));
    EXPECT_EQ(director->frameCount(), 2u);
}

// Clears the awaited outcomes a test announced, and what it left queued.
struct AwaitedOutcomes {
    // The awaited count outlives a single test; left above zero, it would make frames of later
    // tests wait for outcomes that never come.
    ~AwaitedOutcomes() {
        mainthread::setAwaited(0);
        mainthread::runPending();
    }
};

// A worker that answers one request after another: the outcome of each is posted only once the
// main thread has run the task of the one before, as a transfer started by a completion would be.
// `tasks` outcomes in all; the last one ends the awaited work.
void answerInTurn(int tasks, std::atomic<int>& ran, std::atomic<bool>& stop) {
    // At most one task is queued at a time: task 0 is posted at once, and task 1 only after task 0
    // has stored 1. A frame that merely empties the queue therefore cannot be sure to see them
    // all.
    for (int i = 0; i < tasks && !stop; ++i) {
        while (ran.load() < i && !stop) std::this_thread::yield();
        // The index and the total are copied, because the task runs on the main thread when the
        // loop may have moved on.
        mainthread::post([&ran, i, tasks] {
            // With 40 tasks this happens in task 39. The count drops before the progress is
            // stored, and a frame with budget left then has nothing more to wait for.
            if (i + 1 == tasks) mainthread::setAwaited(0);
            ran.store(i + 1);
        });
    }
}

TEST(Director, WhileOutcomesAreAwaitedAFrameDeliversThemUpToItsBudget) {
    const struct {
        const char* what;
        size_t awaited;
        std::chrono::microseconds budget;
        bool allInTheFirstFrame;
    } cases[] = {
        {"awaited, ample budget", 1, std::chrono::seconds(60), true},
        // Nothing awaited: a frame runs what is queued and does not wait for more.
        {"nothing awaited", 0, std::chrono::seconds(60), false},
        // No budget: a frame does not wait either.
        {"no budget", 1, std::chrono::microseconds(0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AwaitedOutcomes restore;
        // A separate director keeps the budget under test away from the shared one.
        Director director;
        director.setDeliveryBudget(c.budget);
        constexpr int kTasks = 40;
        std::atomic<int> ran{0};
        std::atomic<bool> stop{false};
        mainthread::setAwaited(c.awaited);
        std::thread worker(answerInTurn, kTasks, std::ref(ran), std::ref(stop));
        // The first outcome is queued before the frame, as one that arrived between frames.
        while (!mainthread::waitForPending(std::chrono::milliseconds(100))) {
        }
        director.mainLoop(1.0f / 60);
        int afterFirstFrame = ran.load();
        if (c.allInTheFirstFrame) {
            EXPECT_EQ(afterFirstFrame, kTasks);
        } else {
            // The bounds are loose on purpose of timing: the worker may post another task while
            // the frame is still running, so the exact number is not fixed.
            EXPECT_LT(afterFirstFrame, kTasks);
            EXPECT_GE(afterFirstFrame, 1);
        }
        // Later frames deliver the rest, whichever way the first one went.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The deadline turns a lost outcome into a failed expectation instead of an endless loop.
        while (ran.load() < kTasks && std::chrono::steady_clock::now() < deadline) {
            mainthread::waitForPending(std::chrono::milliseconds(10));
            director.mainLoop(1.0f / 60);
        }
        // The flag must be set before the join, since the worker may be spinning for a task that
        // will not run any more.
        stop = true;
        worker.join();
        EXPECT_EQ(ran.load(), kTasks);
    }
}

TEST(Director, TheBudgetEndsAFramesDeliveryWhenNoOutcomeComes) {
    AwaitedOutcomes restore;
    Director director;
    director.setDeliveryBudget(std::chrono::milliseconds(1));
    // One outcome is announced but never posted, so only the budget of 1 ms can end the wait.
    mainthread::setAwaited(1);
    Journal journal;
    director.scheduler()->scheduleOnce(
        &journal, "timer", [&](float) { journal.push_back("timer"); }, 0);
    // The frames go on to their timers although the awaited outcome never comes.
    for (int i = 0; i < 3 && journal.empty(); ++i) director.mainLoop(1.0f / 60);
    EXPECT_EQ(journal, Journal{"timer"});
}

// Work that a timer hands to a worker is delivered in the timer's own frame, within its budget.
TEST(Director, AFrameDeliversWhatItsTimersStarted) {
    AwaitedOutcomes restore;
    Director director;
    director.setDeliveryBudget(std::chrono::seconds(60));
    Journal journal;
    director.scheduler()->scheduleOnce(
        &journal, "timer",
        [&](float) {
            journal.push_back("timer");
            worker::run([] { return std::string("result"); },
                        [&](std::string result) { journal.push_back(result); });
        },
        0);
    // The loop ends with the first frame that writes anything. The result must therefore arrive in
    // the same call that ran the timer, or the comparison below finds the timer entry alone.
    for (int i = 0; i < 3 && journal.empty(); ++i) director.mainLoop(1.0f / 60);
    EXPECT_EQ(journal, (Journal{"timer", "result"}));
}

TEST(Director, RunWithSceneEntersAtOnceAndReplaceSceneAtTheEndOfTheFrame) {
    testing_support::bootDirector();
    Director* director = Director::shared();
    Journal journal;
    director->runWithScene(makeScene(&journal, "a"));
    EXPECT_EQ(journal, (Journal{"a enter", "a entered"}));
    Scene* a = director->runningScene();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isRunning());

    director->replaceScene(makeScene(&journal, "b"));
    // The director drops its only reference to b here, so b is destroyed at once, without enter,
    // exit or cleanup.
    director->replaceScene(makeScene(&journal, "c"));  // the later call wins
    EXPECT_EQ(director->runningScene(), a) << "nothing changes before the frame ends";
    EXPECT_EQ(journal.back(), "b destroyed") << "a replaced next scene never enters";
    journal.clear();
    testing_support::runFrames(1);
    EXPECT_EQ(journal,
              (Journal{"a draw", "a exit", "a cleanup", "a destroyed", "c enter", "c entered"}));
    journal.clear();
    // Scene c entered after the drawing of the previous frame, so its first draw comes only now.
    testing_support::runFrames(1);
    EXPECT_EQ(journal, Journal{"c draw"});
}

TEST(Director, WhilePausedTimersAndActionsStopButDrawingGoesOn) {
    testing_support::bootDirector();
    Director* director = Director::shared();
    Journal journal;
    director->runWithScene(makeScene(&journal, "s"));
    Scene* scene = director->runningScene();
    int ticks = 0;
    scene->schedule("tick", [&](float) { ++ticks; });
    scene->runAction(Retained<Action>::adopt(new JournalAction(&journal)));
    testing_support::runFrames(2);
    // The first of the two frames only starts the timer's clock. Comparing with the count reached
    // so far keeps the checks independent of that.
    int ticksBefore = ticks;
    director->pause();
    EXPECT_TRUE(director->isPaused());
    journal.clear();
    testing_support::runFrames(3);
    EXPECT_EQ(ticks, ticksBefore);
    EXPECT_EQ(journal, (Journal{"s draw", "s draw", "s draw"}));
    director->resume();
    testing_support::runFrames(1);
    // The timer goes on with its old clock: one frame after resuming gives exactly one tick, with
    // nothing caught up for the paused frames.
    EXPECT_EQ(ticks, ticksBefore + 1);
}

TEST(Director, WithTheAnimationStoppedFramesDoNothing) {
    testing_support::bootDirector();
    Director* director = Director::shared();
    Journal journal;
    director->runWithScene(makeScene(&journal, "s"));
    director->stopAnimation();
    journal.clear();
    bool taskRan = false;
    // The task stays queued through the stopped frames and runs in the first one after the
    // restart; it is delayed, not dropped.
    mainthread::post([&] { taskRan = true; });
    testing_support::runFrames(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(taskRan);
    EXPECT_EQ(director->frameCount(), 0u);
    director->startAnimation();
    testing_support::runFrames(1);
    EXPECT_TRUE(taskRan);
    EXPECT_EQ(director->frameCount(), 1u);
}

TEST(Director, EndTakesTheRunningSceneDownAtTheEndOfTheFrame) {
    testing_support::bootDirector();
    Director* director = Director::shared();
    Journal journal;
    director->runWithScene(makeScene(&journal, "s"));
    director->end();
    EXPECT_TRUE(director->exitRequested());
    journal.clear();
    // The first frame still draws and then takes the scene down. The second runs without a scene
    // and must add nothing.
    testing_support::runFrames(2);
    EXPECT_EQ(journal, (Journal{"s draw", "s exit", "s cleanup", "s destroyed"}));
    EXPECT_EQ(director->runningScene(), nullptr);
}

TEST(Director, SizesComeFromTheAttachedView) {
    Director* director = Director::shared();
    // This has to come before the boot below, which attaches the view.
    EXPECT_EQ(director->winSize(), Size()) << "no view attached yet";
    testing_support::bootDirector(480, 800);
    EXPECT_EQ(director->glView(), GLView::shared());
    // The width is fitted to 320, a scale of 480 / 320 = 1.5, and the height follows as 800 / 1.5
    // = 533.333.
    EXPECT_FLOAT_EQ(director->winSize().width, 320);
    EXPECT_NEAR(director->winSize().height, 533.333f, 0.001f);
    EXPECT_NEAR(director->visibleSize().height, 533.333f, 0.001f);
    director->setAnimationInterval(1.0 / 60);
    // The exact comparison holds only if the interval is kept in double precision.
    EXPECT_EQ(director->animationInterval(), 0.016666666666666666);
    director->setContentScaleFactor(2);
    EXPECT_EQ(director->contentScaleFactor(), 2);
    director->setGLDefaultValues();
    director->setGLDefaultValues();
    EXPECT_EQ(director->glDefaultValuesCount(), 2u);
}

class RecordingApplication : public Application {
  public:
    bool applicationDidFinishLaunching() override {
        ++launches;
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    int launches = 0;
};

TEST(Application, RunLaunchesTheRegisteredApplication) {
    EXPECT_EQ(Application::shared(), nullptr);
    {
        // Registration follows the object's lifetime: constructing it makes it the shared
        // application, and leaving this block clears the pointer again.
        RecordingApplication application;
        EXPECT_EQ(Application::shared(), &application);
        EXPECT_TRUE(application.run());
        EXPECT_EQ(application.launches, 1);
        // After the run, the calling thread counts as the main thread.
        EXPECT_TRUE(mainthread::isCurrent());
    }
    EXPECT_EQ(Application::shared(), nullptr);
}

}  // namespace
}  // namespace tern
