/*
 * Checks how touches travel from raw pixel arrays to delegates. The dispatcher offers a new touch
 * to its delegates by ascending priority; those that answer true from touchBegan receive its later
 * phases, and a swallowing one hides it from the rest. Touches are tracked by id from begin until
 * end or cancel, with locations converted to design points. Most tests use a dispatcher of their
 * own but boot the Director first, while the Layer tests use the Director's dispatcher and a
 * running scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/EngineSetup.h"

namespace tern {
namespace {

using Journal = std::vector<std::string>;

// Writes each phase under its own name into a journal shared with other recorders, which makes the
// order between delegates visible. The journal must outlive the recorder.
class Recorder : public TouchDelegate {
  public:
    Recorder(Journal* journal, std::string name, bool claims)
        : journal_(journal), name_(std::move(name)), claims_(claims) {}
    bool touchBegan(Touch* touch) override {
        journal_->push_back(name_ + " began");
        // The hook runs after the entry is written and before the claim is returned, so a test can
        // change the dispatcher's list in the middle of a dispatch.
        if (onBegan) onBegan();
        return claims_;
    }
    void touchMoved(Touch*) override { journal_->push_back(name_ + " moved"); }
    void touchEnded(Touch* touch) override {
        journal_->push_back(name_ + " ended");
        lastLocation = touch->location();
    }
    void touchCancelled(Touch*) override { journal_->push_back(name_ + " cancelled"); }
    std::function<void()> onBegan;
    Point lastLocation;

  private:
    Journal* journal_;
    std::string name_;
    bool claims_;
};

// Sends one finger through begin, move and end, shifting x by one pixel each time. The touch is
// finished afterwards, so an id could be used again.
void tap(TouchDispatcher& dispatcher, int id, float x, float y) {
    dispatcher.handleTouchesBegin({id}, {x}, {y});
    dispatcher.handleTouchesMove({id}, {x + 1}, {y});
    dispatcher.handleTouchesEnd({id}, {x + 2}, {y});
}

TEST(TouchDispatcher, ClaimedTouchesGoByPriorityAndSwallowingStopsTheRest) {
    testing_support::bootDirector();
    TouchDispatcher dispatcher;
    Journal journal;
    Recorder watcher(&journal, "watcher", true);       // claims, lets others see it
    Recorder bystander(&journal, "bystander", false);  // looks, does not claim
    Recorder owner(&journal, "owner", true);           // claims and swallows
    Recorder below(&journal, "below", true);
    // Registered out of order on purpose: the calls must follow the priorities -129, -10, 0 and 5,
    // not the order of these lines.
    dispatcher.addTargetedDelegate(&owner, 0, true);
    dispatcher.addTargetedDelegate(&below, 5, false);
    dispatcher.addTargetedDelegate(&watcher, -129, false);
    dispatcher.addTargetedDelegate(&bystander, -10, false);

    tap(dispatcher, 1, 100, 100);
    // The bystander sees the start but did not claim, so it gets no later phase. The owner claims
    // and swallows at priority 0, so "below" at priority 5 hears nothing at all.
    EXPECT_EQ(journal, (Journal{"watcher began", "bystander began", "owner began", "watcher moved",
                                "owner moved", "watcher ended", "owner ended"}));
    // The end phase must also remove the touch from the tracked ones.
    EXPECT_EQ(dispatcher.activeTouchCount(), 0u);
}

TEST(TouchDispatcher, ARefusedTouchReachesLowerPriorities) {
    testing_support::bootDirector();
    TouchDispatcher dispatcher;
    Journal journal;
    Recorder refuser(&journal, "refuser", false);
    Recorder taker(&journal, "taker", true);
    // The refuser is registered as swallowing, yet the touch goes on to the taker: swallowing
    // takes effect when the delegate also claims the touch.
    dispatcher.addTargetedDelegate(&refuser, 0, true);
    dispatcher.addTargetedDelegate(&taker, 0, true);  // equal priority: after the first
    dispatcher.handleTouchesBegin({4}, {10}, {10});
    dispatcher.handleTouchesCancel({4}, {10}, {10});
    EXPECT_EQ(journal, (Journal{"refuser began", "taker began", "taker cancelled"}));
}

TEST(TouchDispatcher, TouchesArriveInDesignPoints) {
    testing_support::bootDirector(640, 1136);  // 320 x 568 design points, scale 2
    TouchDispatcher dispatcher;
    Journal journal;
    Recorder recorder(&journal, "r", true);
    dispatcher.addTargetedDelegate(&recorder, 0, true);
    dispatcher.handleTouchesBegin({1}, {100}, {1000});
    dispatcher.handleTouchesEnd({1}, {200}, {36});
    // Pixel (200, 36) gives x = 200 / 2 = 100 and y = 568 - 36 / 2 = 550, because y counts upwards
    // in design points.
    EXPECT_EQ(recorder.lastLocation, Point(100, 550));
}

TEST(TouchDispatcher, SeveralFingersAreTrackedByTheirIds) {
    testing_support::bootDirector();
    TouchDispatcher dispatcher;
    std::vector<Point> starts;
    struct Starts : TouchDelegate {
        std::vector<std::pair<int, Point>> ended;
        bool touchBegan(Touch*) override { return true; }
        void touchEnded(Touch* touch) override {
            ended.emplace_back(touch->id(), touch->startLocation());
        }
    } delegate;
    dispatcher.addTargetedDelegate(&delegate, 0, true);
    // Finger 1 starts at pixel (0, 1136), which is point (0, 0), and finger 2 at pixel (640,
    // 1136), which is point (320, 0).
    dispatcher.handleTouchesBegin({1, 2}, {0, 640}, {1136, 1136});
    // Had this second begin been accepted, the start of finger 1 would have changed to (160, 568);
    // the check at the end still finds (0, 0).
    dispatcher.handleTouchesBegin({1}, {320}, {0});  // already down: ignored
    dispatcher.handleTouchesMove({7}, {1}, {1});     // never went down: ignored
    EXPECT_EQ(dispatcher.activeTouchCount(), 2u);
    // The touches end in the order of this array, 2 before 1, and not in the order in which they
    // went down. Both end at the same place, so the start locations tell them apart.
    dispatcher.handleTouchesEnd({2, 1}, {10, 10}, {10, 10});
    ASSERT_EQ(delegate.ended.size(), 2u);
    EXPECT_EQ(delegate.ended[0], std::make_pair(2, Point(320, 0)));
    EXPECT_EQ(delegate.ended[1], std::make_pair(1, Point(0, 0)));
}

TEST(TouchDispatcher, DelegatesAddedOrRemovedDuringDispatchTakeEffectSafely) {
    testing_support::bootDirector();
    TouchDispatcher dispatcher;
    Journal journal;
    Recorder first(&journal, "first", false);
    Recorder second(&journal, "second", true);
    Recorder late(&journal, "late", true);
    // Runs inside touchBegan and changes the list three ways: it drops a delegate whose turn is
    // still to come, drops the one being called, and adds one that sorts before both.
    first.onBegan = [&] {
        dispatcher.removeDelegate(&second);
        dispatcher.removeDelegate(&first);
        dispatcher.addTargetedDelegate(&late, -100, false);
    };
    dispatcher.addTargetedDelegate(&first, 0, false);
    dispatcher.addTargetedDelegate(&second, 1, false);
    tap(dispatcher, 1, 5, 5);
    // The second was removed before its turn and is skipped. The late one is not called for the
    // touch already being dispatched, and since nobody claimed that touch, its move and end go
    // unheard.
    EXPECT_EQ(journal, Journal{"first began"}) << "the late one waits for the next touch";
    journal.clear();
    tap(dispatcher, 2, 5, 5);
    // The next touch finds the late delegate alone, and it claims, so all three phases arrive.
    EXPECT_EQ(journal, (Journal{"late began", "late moved", "late ended"}));
}

TEST(TouchDispatcher, AClaimerRemovedMidTouchHearsNoMore) {
    testing_support::bootDirector();
    TouchDispatcher dispatcher;
    Journal journal;
    Recorder recorder(&journal, "r", true);
    dispatcher.addTargetedDelegate(&recorder, 0, true);
    dispatcher.handleTouchesBegin({1}, {5}, {5});
    // Removal also ends the claim on the touch that is still down. Otherwise the end below would
    // call a delegate that has been unregistered.
    dispatcher.removeDelegate(&recorder);
    dispatcher.handleTouchesEnd({1}, {5}, {5});
    EXPECT_EQ(journal, Journal{"r began"});
}

// A layer that claims touches inside its bounding box and removes itself when touched.
class TouchLayer : public Layer {
  public:
    // Removing itself can drop the scene's reference, so the members are used before that and not
    // after it.
    bool touchBegan(Touch* touch) override {
        ++began;
        if (removeOnTouch) removeFromParent();
        return true;
    }
    int began = 0;
    bool removeOnTouch = false;
};

TEST(Layer, ATouchEnabledLayerIsADelegateOnlyWhileItRuns) {
    testing_support::bootDirector();
    Director::shared()->runWithScene(Scene::create());
    TouchDispatcher* dispatcher = Director::shared()->touchDispatcher();
    // The object made with new already carries one reference. adopt takes that one over instead of
    // adding another, so the reset below really lets go.
    Retained<TouchLayer> layer = Retained<TouchLayer>::adopt(new TouchLayer());
    layer->init();
    layer->setTouchEnabled(true);
    layer->setTouchPriority(-3);
    // Enabled but not yet in a running scene, so not registered. addChild changes that.
    EXPECT_FALSE(dispatcher->hasDelegate(layer.get()));
    Director::shared()->runningScene()->addChild(layer);
    EXPECT_TRUE(dispatcher->hasDelegate(layer.get()));
    layer->removeOnTouch = true;
    long alive = Object::liveCount();
    layer.reset();  // only the scene holds it now
    // The count is unchanged, so the layer survived losing the test's reference.
    EXPECT_EQ(Object::liveCount(), alive);
    // The layer removes itself from the scene inside this call. The dispatch has to keep it alive
    // until touchBegan has returned.
    dispatcher->handleTouchesBegin({1}, {5}, {5});
    dispatcher->handleTouchesEnd({1}, {5}, {5});
    EXPECT_LT(Object::liveCount(), alive) << "gone once the dispatch let go of it";
    EXPECT_EQ(Director::shared()->runningScene()->childrenCount(), 0u);
}

TEST(Layer, TouchEnablingWhileRunningRegistersAtOnce) {
    testing_support::bootDirector();
    Director::shared()->runWithScene(Scene::create());
    TouchDispatcher* dispatcher = Director::shared()->touchDispatcher();
    Layer* layer = Layer::create();
    Director::shared()->runningScene()->addChild(layer);
    EXPECT_FALSE(dispatcher->hasDelegate(layer));
    // The layer is already running, so switching touches on or off registers or unregisters it
    // immediately, with no need to leave and re-enter the scene.
    layer->setTouchEnabled(true);
    EXPECT_TRUE(dispatcher->hasDelegate(layer));
    layer->setTouchEnabled(false);
    EXPECT_FALSE(dispatcher->hasDelegate(layer));
    // No size was set here: a layer from create() takes the size of the window.
    EXPECT_EQ(layer->contentSize(), Director::shared()->winSize());
}

}  // namespace
}  // namespace tern
