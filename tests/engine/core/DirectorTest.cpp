/*
 * Checks the order of work in a director's frame, when scenes enter and leave, and what pausing,
 * stopping and ending hold back, then the launch of an application. Scenes, actions and plain
 * objects append lines to a journal owned by the test, and the test compares the whole sequence,
 * so both a missing step and a step out of place fail. The tests use the shared director and boot
 * it before running a scene. They usually clear the journal just before the frames they are about,
 * so that the lines of the setup do not count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/MainThread.h"
#include "engine/base/Retained.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/graphics/GLView.h"
#include "engine/nodes/Scene.h"
#include "support/EngineSetup.h"

namespace tern {
namespace {

using Journal = std::vector<std::string>;

// A scene that writes its life and its drawing into a journal.
class JournalScene : public Scene {
  public:
    // The tests build scenes with new, so the constructor calls init itself; nothing else here
    // would.
    JournalScene(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {
        init();
    }
    ~JournalScene() override { journal_->push_back(name_ + " destroyed"); }
    // The base class runs first in each of these overrides, so a line in the journal means that
    // the step is complete. draw only writes its line.
    void onEnter() override {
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

Retained<Scene> makeScene(Journal* journal, const std::string& name) {
    // The adopted reference is the one that new gives. The scene is therefore destroyed as soon as
    // the director lets go of it, which the "destroyed" lines in the expectations depend on.
    return Retained<Scene>::adopt(new JournalScene(journal, name));
}

// Lasts 10 against frames of 0.1, so it is still running in the frames that the tests look at.
class JournalAction : public ActionInterval {
  public:
    explicit JournalAction(Journal* journal) : ActionInterval(10), journal_(journal) {}
    void update(float) override { journal_->push_back("action"); }

  private:
    Journal* journal_;
};

// Marks the draining of the autorelease pool: the pool holds its last reference, so its destructor
// runs at that moment.
class JournalObject : public Object {
  public:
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
    director->mainLoop(0.1f);  // starts the timer's clock
    // Added after the first frame, and the journal is then cleared, so the comparison covers the
    // second frame alone.
    first->runAction(Retained<Action>::adopt(new JournalAction(&journal)));
    journal.clear();

    // The task, the scene change and the autoreleased object are all set up between two frames, so
    // the next call to mainLoop has to deal with each of them. The order in the journal is then
    // the director's own.
    mainthread::post([&] { journal.push_back("task"); });
    director->replaceScene(makeScene(&journal, "second"));
    (new JournalObject(&journal))->autorelease();
    director->mainLoop(0.1f);

    // The old scene is drawn, taken down and destroyed before the new one enters, so the two never
    // run side by side. The pool comes last, which keeps autoreleased objects alive for the whole
    // frame.
    EXPECT_EQ(journal,
              (Journal{"task", "timer", "action", "first draw", "first exit", "first cleanup",
                       "first destroyed", "second enter", "second entered", "pool drained"}));
    EXPECT_EQ(director->frameCount(), 2u);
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
    director->replaceScene(makeScene(&journal, "c"));  // the later call wins
    EXPECT_EQ(director->runningScene(), a) << "nothing changes before the frame ends";
    // Only the director held "b", so the second call destroys it at once, without waiting for the
    // frame.
    EXPECT_EQ(journal.back(), "b destroyed") << "a replaced next scene never enters";
    journal.clear();
    testing_support::runFrames(1);
    // The outgoing scene is still drawn in the frame that replaces it; "c" is drawn for the first
    // time in the next frame.
    EXPECT_EQ(journal,
              (Journal{"a draw", "a exit", "a cleanup", "a destroyed", "c enter", "c entered"}));
    journal.clear();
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
    // Counts are compared with this value, not with a fixed number, because the first frame may
    // only start the timer's clock.
    int ticksBefore = ticks;
    director->pause();
    EXPECT_TRUE(director->isPaused());
    journal.clear();
    testing_support::runFrames(3);
    EXPECT_EQ(ticks, ticksBefore);
    // A running action would write "action" between these lines, so three draws and nothing else
    // show that it stood still.
    EXPECT_EQ(journal, (Journal{"s draw", "s draw", "s draw"}));
    director->resume();
    testing_support::runFrames(1);
    // One frame after resuming gives one tick: the three paused frames are not made up for.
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
    // Posted while the loop is stopped, the task waits in the queue and is not lost; it runs in
    // the first frame after startAnimation.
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
    // end only makes a request. The scene is drawn once more and goes at the end of that frame,
    // and the second frame finds no scene and adds no line.
    director->end();
    EXPECT_TRUE(director->exitRequested());
    journal.clear();
    testing_support::runFrames(2);
    EXPECT_EQ(journal, (Journal{"s draw", "s exit", "s cleanup", "s destroyed"}));
    EXPECT_EQ(director->runningScene(), nullptr);
}

TEST(Director, SizesComeFromTheAttachedView) {
    Director* director = Director::shared();
    // Read before bootDirector attaches a view, so this check has to stay first.
    EXPECT_EQ(director->winSize(), Size()) << "no view attached yet";
    testing_support::bootDirector(480, 800);
    EXPECT_EQ(director->glView(), GLView::shared());
    // The width is fitted to 320 units: 480 / 320 gives a scale of 1.5, and 800 / 1.5 gives a
    // height of 533.333.
    EXPECT_FLOAT_EQ(director->winSize().width, 320);
    EXPECT_NEAR(director->winSize().height, 533.333f, 0.001f);
    EXPECT_NEAR(director->visibleSize().height, 533.333f, 0.001f);
    director->setAnimationInterval(1.0 / 60);
    // The exact comparison needs the interval to be kept as a double; a float would come back as
    // about 0.0166666675.
    EXPECT_EQ(director->animationInterval(), 0.016666666666666666);
    director->setContentScaleFactor(2);
    EXPECT_EQ(director->contentScaleFactor(), 2);
    director->setGLDefaultValues();
    director->setGLDefaultValues();
    EXPECT_EQ(director->glDefaultValuesCount(), 2u);
}

// Counts its launches, so the test can tell that run called the launch method once.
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
        // The inner scope bounds the object's life: shared() gives it while it exists and null
        // again after its destructor.
        RecordingApplication application;
        EXPECT_EQ(Application::shared(), &application);
        EXPECT_TRUE(application.run());
        EXPECT_EQ(application.launches, 1);
        EXPECT_TRUE(mainthread::isCurrent());
    }
    EXPECT_EQ(Application::shared(), nullptr);
}

}  // namespace
}  // namespace tern
