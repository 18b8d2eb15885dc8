/*
 * Checks how actions behave on nodes: progress and end values, sequences, repeats, removal in the
 * middle of a step, and lookup by tag. The fixture puts one node into a running scene; a test
 * attaches actions to it and then steps frames of a chosen length. A probe action keeps its
 * starts, stops and progress values, so the expectations can compare whole call histories. An
 * action advances by the full frame time from the first frame after it is attached, and the
 * expected numbers count on that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Retained.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/CallFunc.h"
#include "engine/scene/Composition.h"
#include "engine/scene/Director.h"
#include "engine/scene/Fading.h"
#include "engine/scene/Motion.h"
#include "engine/scene/Scene.h"
#include "support/EngineSetup.h"

namespace tern {
namespace {

// Records every start, update and stop it receives.
class Probe : public ActionInterval {
  public:
    explicit Probe(float duration) : ActionInterval(duration) {}
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        ++starts;
    }
    void update(float t) override {
        updates.push_back(t);
        // The value is recorded before the hook runs, so a hook that stops the action still leaves
        // this update in the list.
        if (onUpdate) onUpdate(t);
    }
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }
    int starts = 0;
    int stops = 0;
    std::vector<float> updates;
    std::function<void(float)> onUpdate;
};

// The probe is autoreleased, so a test that reads its counters after the action has ended holds it
// in a Retained of its own.
Probe* makeProbe(float duration) {
    auto* probe = new Probe(duration);
    probe->autorelease();
    return probe;
}

class ActionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::bootDirector();
        Director::shared()->runWithScene(Scene::create());
        node = Node::create();
        Director::shared()->runningScene()->addChild(node);
    }
    Node* node = nullptr;
};

TEST_F(ActionTest, AnIntervalActionsLastUpdateIsExactlyOne) {
    Retained<Probe> probe = makeProbe(0.1f);
    node->runAction(probe);
    testing_support::runFrames(10, 0.03f);  // 0.1 is not a multiple of the frame time
    // The steps reach 0.3, 0.6 and 0.9, and the fourth, at 1.2, is cut to 1. The other six frames
    // must add nothing.
    ASSERT_EQ(probe->updates.size(), 4u);
    EXPECT_NEAR(probe->updates[0], 0.3f, 1e-5);
    EXPECT_NEAR(probe->updates[2], 0.9f, 1e-5);
    EXPECT_EQ(probe->updates.back(), 1.0f);
    EXPECT_EQ(probe->starts, 1);
    EXPECT_EQ(probe->stops, 1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u) << "finished actions are removed";
}

TEST_F(ActionTest, AZeroDurationActionUpdatesOnceWithOne) {
    Retained<Probe> probe = makeProbe(0);
    node->runAction(probe);
    testing_support::runFrames(3);
    // Two more frames follow the one that ends the action, so a repeated update would show up
    // here.
    EXPECT_EQ(probe->updates, std::vector<float>{1.0f});
    EXPECT_EQ(probe->stops, 1);
}

TEST_F(ActionTest, ASequenceEndingInACallRunsTheCallOnceAfterTheMove) {
    std::vector<Point> positionsAtCall;
    node->setPosition(0, 0);
    node->runAction(Sequence::create(MoveTo::create(0.5f, Point(100, 40)), CallFunc::create([&] {
                                         positionsAtCall.push_back(node->position());
                                     })));
    // Four frames make 0.4 s of the 0.5 s move, which is 0.8 of the way and puts x at 80.
    testing_support::runFrames(4, 0.1f);
    EXPECT_TRUE(positionsAtCall.empty()) << "the move has 0.1 s to go";
    EXPECT_NEAR(node->position().x, 80, 1e-3);
    testing_support::runFrames(5, 0.1f);
    ASSERT_EQ(positionsAtCall.size(), 1u);
    // The move's last update has to come before the call, otherwise the call would see a point
    // short of the target.
    EXPECT_EQ(positionsAtCall[0], Point(100, 40));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ASequenceRunsItsPartsInTurnAcrossBoundaries) {
    Retained<Probe> first = makeProbe(0.2f);
    Retained<Probe> second = makeProbe(0.2f);
    int calls = 0;
    node->runAction(Sequence::create(
        {first.get(), CallFunc::create([&] { ++calls; }), second.get(), DelayTime::create(0.1f)}));
    // The parts end at 0.2, 0.2, 0.4 and 0.5 s. At 0.15 the first probe is at 0.75. At 0.3 it gets
    // its 1, the call runs, and the second probe starts and reaches 0.5. At 0.45 the second probe
    // is past its end and gets 1, with 0.05 s of the delay left.
    testing_support::runFrames(3, 0.15f);  // 0.15, 0.3, 0.45
    EXPECT_EQ(first->updates.size(), 2u);
    EXPECT_EQ(first->updates.back(), 1.0f);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(second->updates.size(), 2u);
    EXPECT_NEAR(second->updates[0], 0.5f, 1e-5);
    EXPECT_EQ(second->updates[1], 1.0f) << "a frame that jumps past a part still ends it at 1";
    EXPECT_EQ(node->numberOfRunningActions(), 1u) << "the delay is left";
    testing_support::runFrames(1, 0.15f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, AZeroDurationSequenceRunsEveryPartInOneStep) {
    std::vector<int> order;
    node->runAction(Sequence::create({CallFunc::create([&] { order.push_back(1); }),
                                      CallFunc::create([&] { order.push_back(2); }),
                                      CallFunc::create([&] { order.push_back(3); })}));
    // The second frame would append to the list again if the sequence were still running after its
    // single step.
    testing_support::runFrames(2);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(ActionTest, RepeatStartsItsInnerActionAnewEachTime) {
    Retained<Probe> probe = makeProbe(0.2f);
    node->runAction(Repeat::create(probe, 3));
    // Three rounds of 0.2 s take 0.6 s; the seventh frame leaves room for rounding in the summed
    // frame times.
    testing_support::runFrames(7, 0.1f);
    EXPECT_EQ(probe->starts, 3);
    EXPECT_EQ(probe->stops, 3);
    EXPECT_EQ(std::count(probe->updates.begin(), probe->updates.end(), 1.0f), 3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatOfAMoveByMovesFromWhereEachRoundStarted) {
    node->setPosition(0, 0);
    node->runAction(Repeat::create(MoveBy::create(0.5f, Point(10, 0)), 3));
    // Twelve frames of 0.125 s fill the three rounds. If a round started from the original
    // position again, x would end at 10 instead of 30.
    testing_support::runFrames(15, 0.125f);
    EXPECT_FLOAT_EQ(node->position().x, 30);
}

TEST_F(ActionTest, RepeatForeverRunsUntilStopped) {
    Retained<Probe> probe = makeProbe(0.25f);
    Action* forever = node->runAction(RepeatForever::create(probe));
    testing_support::runFrames(10, 0.125f);  // a new round every second frame
    // Ten frames fill five rounds, and the end of the fifth already starts the sixth, hence six
    // starts against five stops. Both 0.25 and 0.125 are exact in binary, so a round ends right on
    // a frame.
    EXPECT_EQ(probe->starts, 6);
    EXPECT_EQ(probe->stops, 5);
    node->stopAction(forever);
    EXPECT_EQ(probe->stops, 6) << "stopping stops the round in progress too";
    testing_support::runFrames(4, 0.125f);
    EXPECT_EQ(probe->starts, 6);
}

TEST_F(ActionTest, AnActionRemovedFromInsideItsOwnUpdateIsNotSteppedAgain) {
    Retained<Probe> probe = makeProbe(1);
    Retained<Probe> other = makeProbe(1);
    // The action is stopped while its own update is still on the stack; the Retained above keeps
    // the probe alive through that and for the checks afterwards.
    probe->onUpdate = [&](float) { node->stopAction(probe); };
    node->runAction(probe);
    node->runAction(other);
    testing_support::runFrames(5, 0.1f);
    EXPECT_EQ(probe->updates.size(), 1u);
    EXPECT_EQ(probe->stops, 1);
    EXPECT_EQ(other->updates.size(), 5u) << "the target's other actions go on";
}

TEST_F(ActionTest, ACallThatStopsEverythingAndRemovesTheTargetEndsTheSequenceCleanly) {
    Retained<Probe> after = makeProbe(1);
    Node* target = Node::create();
    node->addChild(target);
    // The delay ends in the first frame, so the call takes away the sequence that is running it
    // and the node it runs on. The sequence must then not go on to its third part.
    target->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                            target->stopAllActions();
                                            target->removeFromParent();
                                        }),
                                        after.get()}));
    testing_support::runFrames(3, 0.1f);
    EXPECT_EQ(node->childrenCount(), 0u);
    EXPECT_EQ(after->starts, 0);
}

TEST_F(ActionTest, ActionsOfANodeOffStageWaitUntilItEnters) {
    Retained<Node> offStage = Node::create();
    Retained<Probe> probe = makeProbe(1);
    offStage->runAction(probe);
    testing_support::runFrames(3);
    EXPECT_TRUE(probe->updates.empty());
    // Entering the running scene is what lets the waiting action proceed, and the three frames
    // spent off stage are not made up for.
    Director::shared()->runningScene()->addChild(offStage);
    testing_support::runFrames(1);
    EXPECT_EQ(probe->updates.size(), 1u);
}

TEST_F(ActionTest, EndValuesAreExact) {
    node->setOpacity(200);
    node->setRotation(350);
    node->runAction(FadeTo::create(0.3f, 17));
    node->runAction(ScaleTo::create(0.3f, 1.5f, 0.25f));
    node->runAction(RotateTo::create(0.3f, 10));  // the short way: through 360
    testing_support::runFrames(2, 0.15f);
    EXPECT_EQ(node->opacity(), 17);
    EXPECT_EQ(node->scaleX(), 1.5f);
    EXPECT_EQ(node->scaleY(), 0.25f);
    // From 350 the nearest angle equal to 10 is 370, a turn of 20 degrees, and the result is not
    // wrapped back to 10.
    EXPECT_FLOAT_EQ(node->rotation(), 370);

    node->runAction(FadeOut::create(0.2f));
    testing_support::runFrames(1, 0.1f);
    // Half of the way down from 255 is 127.5, which gives 128. A fade from the current opacity of
    // 17 would be near 8 here.
    EXPECT_EQ(node->opacity(), 128) << "fades out from opaque";
    testing_support::runFrames(1, 0.1f);
    EXPECT_EQ(node->opacity(), 0);
}

TEST_F(ActionTest, AnActionRunsOnOneTargetAtATime) {
    Retained<Probe> probe = makeProbe(1);
    Node* second = Node::create();
    node->addChild(second);
    node->runAction(probe);
    // The probe already runs on the first node, so this call is refused: it is neither started
    // again nor moved over.
    second->runAction(probe);
    EXPECT_EQ(probe->starts, 1);
    EXPECT_EQ(second->numberOfRunningActions(), 0u);
    EXPECT_EQ(probe->target(), node);
}

TEST_F(ActionTest, ActionsAreFoundAndStoppedByTag) {
    Retained<Probe> tagged = makeProbe(1);
    tagged->setTag(7);
    node->runAction(makeProbe(1));
    node->runAction(tagged);
    EXPECT_EQ(node->actionByTag(7), tagged.get());
    node->stopActionByTag(7);
    EXPECT_EQ(node->actionByTag(7), nullptr);
    EXPECT_EQ(tagged->stops, 1);
    // The untagged probe is the one left, so stopping by tag must not touch its neighbours.
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

}  // namespace
}  // namespace tern
