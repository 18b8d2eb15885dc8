/*
 * Plays the sequences of one layout on stage with hand-fed frame times and checks node values,
 * reported completions and object lifetimes. The fixture loads the graph, takes the animation
 * manager from the root's user object, sets a recording delegate and puts the root on stage, so
 * the automatic sequence is already running when a test body starts. Tests then switch or stop
 * sequences, advance frames and compare the recorded names. The last tests count destructions to
 * pin down who owns the manager and its delegates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/support/CapturedLog.h"

namespace tern {
namespace {

using namespace layouttest;
using testing_support::runFrames;

struct Completions : LayoutAnimationDelegate {
    void completedAnimationSequenceNamed(const std::string& name) override {
        names.push_back(name);
    }
    std::vector<std::string> names;
};

class LayoutAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useFixtures();
        owner = Retained<RecordingOwner>::adopt(new RecordingOwner());
        root = LayoutReader::create(NodeLoaderLibrary::shared())
                   ->readNodeGraphFromFile("Res/Anim.ccbi", owner);
        ASSERT_TRUE(root);
        // The cast gives null when the root carries no manager, and the assertion below then ends
        // the set-up before the pointer is used.
        manager = dynamic_cast<LayoutAnimationManager*>(root->userObject());
        ASSERT_TRUE(manager);
        // Set before the root goes on stage, so that no frame can complete a sequence unheard.
        manager->setDelegate(&completions);
        ship = owner->member("ship");
        ASSERT_TRUE(ship);
        runOnStage(root);
    }

    Retained<RecordingOwner> owner;
    Retained<Node> root;
    // Not an owning pointer: the manager dies with the root, so a test that lets go of the root
    // may afterwards use this as a bare address at most.
    LayoutAnimationManager* manager = nullptr;
    Node* ship = nullptr;
    Completions completions;
};

TEST_F(LayoutAnimationTest, TheAutomaticSequencePlaysOnLoadAndCompletesOnce) {
    EXPECT_EQ(manager->runningSequenceName(), "start");
    // Half a second in, the opacity is near 128, half of 255; the six frames further down bring
    // the total to 1.1 s, past the end.
    runFrames(5, 0.1f);
    EXPECT_NEAR(ship->opacity(), 128, 1);
    EXPECT_TRUE(completions.names.empty());
    runFrames(6, 0.1f);
    EXPECT_EQ(ship->opacity(), 255);
    EXPECT_EQ(completions.names, (std::vector<std::string>{"start"}));
    EXPECT_EQ(manager->runningSequenceName(), "");
    runFrames(20, 0.1f);
    EXPECT_EQ(completions.names.size(), 1u);
}

TEST_F(LayoutAnimationTest, TheTweenLeadsFromTheCurrentValueToTheSequencesStart) {
    // Stopping reports no completion, which is why the list at the end holds "move" alone.
    manager->stopRunningSequence();
    ship->setPosition(Point(40, 20));
    // The 0.5 s tween comes before the sequence and adds to its time: four frames of 0.25 s cover
    // the tween and then x from 0 to 100.
    ASSERT_TRUE(manager->runAnimationsForSequenceNamedTweenDuration("move", 0.5f));
    runFrames(1, 0.25f);  // half the tween: halfway from (40, 20) to the first keyframe (0, 0)
    EXPECT_NEAR(ship->position().x, 20, 0.01);
    EXPECT_NEAR(ship->position().y, 10, 0.01);
    EXPECT_TRUE(ship->isVisible());
    runFrames(1, 0.25f);  // the tween is over: the sequence starts at its first keyframe
    EXPECT_NEAR(ship->position().x, 0, 0.01);
    runFrames(1, 0.25f);  // half the sequence; the instant visibility keyframe has passed
    EXPECT_NEAR(ship->position().x, 50, 0.01);
    EXPECT_FALSE(ship->isVisible());
    EXPECT_TRUE(completions.names.empty());
    runFrames(1, 0.25f);  // the tween and the sequence are both done
    EXPECT_NEAR(ship->position().x, 100, 0.01);
    EXPECT_EQ(completions.names, (std::vector<std::string>{"move"}));
}

TEST_F(LayoutAnimationTest, ASequenceReplacedWhileRunningReportsNothing) {
    // Stops at 0.3 s, before the automatic sequence would complete, so "start" must be missing
    // from the list.
    runFrames(3, 0.1f);
    ASSERT_TRUE(manager->runAnimationsForSequenceNamed("move"));
    runFrames(10, 0.1f);
    EXPECT_EQ(completions.names, (std::vector<std::string>{"move"}));
}

TEST_F(LayoutAnimationTest, AChainedSequenceRunsAgainAfterEachCompletion) {
    ASSERT_TRUE(manager->runAnimationsForSequenceNamed("loop"));
    runFrames(10, 0.1f);
    // One second holds five completions, so a round takes about 0.2 s; the sequence is running
    // again by the time its name is asked for.
    EXPECT_EQ(completions.names.size(), 5u);
    EXPECT_EQ(manager->runningSequenceName(), "loop");
    manager->stopRunningSequence();
    runFrames(10, 0.1f);
    EXPECT_EQ(completions.names.size(), 5u);
}

TEST_F(LayoutAnimationTest, AnUnknownSequenceIsRefusedWithALogLine) {
    testing_support::CapturedLog log;
    EXPECT_FALSE(manager->runAnimationsForSequenceNamed("jump"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "LayoutAnimationManager: no sequence named \"jump\"");
    // A refused name leaves the running sequence as it was.
    EXPECT_EQ(manager->runningSequenceName(), "start");
}

// Records the objects that die.
struct Deaths : ObjectLifetimeObserver {
    Deaths() { Object::setLifetimeObserver(this); }
    // Without this reset, objects dying later would report to an observer that no longer exists.
    ~Deaths() override { Object::setLifetimeObserver(nullptr); }
    void objectDestroyed(Object* object) override { dead.insert(object); }
    // Addresses for comparison; the objects behind them are gone and must not be dereferenced.
    std::set<Object*> dead;
};

TEST_F(LayoutAnimationTest, TheManagerDiesWithItsRootEvenWhileASequenceRuns) {
    Deaths deaths;
    ASSERT_TRUE(manager->runAnimationsForSequenceNamed("loop"));
    runFrames(1);
    // The stage and the fixture each hold the root, so both must let go before it can die.
    root->removeFromParent();
    root = nullptr;
    runFrames(1);
    EXPECT_TRUE(deaths.dead.count(manager));
    EXPECT_TRUE(deaths.dead.count(ship));
}

// An owned delegate that counts its deaths and can act from inside its completion.
struct OwnedCompletions : LayoutAnimationDelegate {
    explicit OwnedCompletions(int* deaths) : deaths(deaths) {}
    ~OwnedCompletions() override { ++*deaths; }
    void completedAnimationSequenceNamed(const std::string& name) override {
        // Empty unless a test sets it, and calling an empty std::function would throw.
        if (onCompletion) onCompletion();
        // Touches the delegate after the replacement it may have made.
        names.push_back(name);
    }
    int* deaths;
    std::function<void()> onCompletion;
    std::vector<std::string> names;
};

TEST_F(LayoutAnimationTest, AnAdoptedDelegateDiesWhenReplacedOrWithItsManager) {
    int deaths = 0;
    manager->adoptDelegate(std::make_unique<OwnedCompletions>(&deaths));
    manager->adoptDelegate(std::make_unique<OwnedCompletions>(&deaths));
    EXPECT_EQ(deaths, 1);
    // This delegate stays the fixture's property, yet setting it still ends the adopted one, the
    // second death.
    manager->setDelegate(&completions);
    EXPECT_EQ(deaths, 2);
    manager->adoptDelegate(std::make_unique<OwnedCompletions>(&deaths));
    root = nullptr;  // the manager goes with its root (it is on stage until the scene ends)
    runOnStage(Node::create());
    runFrames(1);
    EXPECT_EQ(deaths, 3);
}

TEST_F(LayoutAnimationTest, ADelegateReplacedFromItsOwnCompletionLivesUntilItReturns) {
    int deaths = 0;
    auto owned = std::make_unique<OwnedCompletions>(&deaths);
    // Kept because the unique_ptr is moved away below, while the callback has to be set on this
    // very object.
    OwnedCompletions* first = owned.get();
    first->onCompletion = [&] {
        manager->adoptDelegate(std::make_unique<OwnedCompletions>(&deaths));
        // The first delegate is replaced here but still executing, so its death has to wait until
        // its completion call returns.
        EXPECT_EQ(deaths, 0);
    };
    manager->adoptDelegate(std::move(owned));
    runFrames(11, 0.1f);  // the automatic sequence completes
    EXPECT_EQ(deaths, 1);
    EXPECT_NE(manager->delegate(), nullptr);
}

}  // namespace
}  // namespace tern
