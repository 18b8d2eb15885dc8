/*
 * Checks the node tree: entering and leaving the stage, child order and drawing, ownership during
 * removal, timers and actions that follow a node on and off stage, and coordinate transforms. The
 * fixture boots the director and runs an empty scene, to which tests attach their own subtrees.
 * Nodes that write into a journal make the order of calls visible, and counts of live objects show
 * when something is really freed. A subtree that must outlast its removal from the scene is held
 * in a Retained.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Retained.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineSetup.h"

namespace tern {
namespace {

using Journal = std::vector<std::string>;

class JournalNode : public Node {
  public:
    JournalNode(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void onEnter() override {
        // The entry is written before the base call, which sets the running state and passes the
        // event on to the children. That is why a node reports itself stopped here and a parent
        // comes ahead of its descendants.
        journal_->push_back(name_ + " enter " + (isRunning() ? "running" : "stopped"));
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        journal_->push_back(name_ + " entered");
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        journal_->push_back(name_ + " exit");
        Node::onExit();
    }
    void draw() override {
        journal_->push_back(name_ + " draw");
        // The hook runs after the draw entry, so whatever it removes is journaled behind it.
        if (onDraw) onDraw();
    }
    std::function<void()> onDraw;

  private:
    Journal* journal_;
    std::string name_;
};

JournalNode* addJournalNode(Node* parent, Journal* journal, const std::string& name, int z = 0) {
    auto* node = new JournalNode(journal, name);
    parent->addChild(node, z);
    // This gives up the reference from new and leaves the parent as the only owner. The returned
    // pointer is good only as long as the parent, or someone else, keeps the node.
    node->release();
    return node;
}

class NodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::bootDirector();
        Director::shared()->runWithScene(Scene::create());
        scene = Director::shared()->runningScene();
    }
    Scene* scene = nullptr;
    Journal journal;
};

TEST_F(NodeTest, EntryAndExitReachEveryDescendant) {
    Retained<Node> root = Node::create();
    JournalNode* a = addJournalNode(root, &journal, "a");
    JournalNode* a1 = addJournalNode(a, &journal, "a1");
    JournalNode* a11 = addJournalNode(a1, &journal, "a11");
    JournalNode* b = addJournalNode(root, &journal, "b");
    EXPECT_TRUE(journal.empty()) << "nothing enters off stage";

    scene->addChild(root);
    // Entering goes depth first through the whole subtree before the first node is told that the
    // transition has finished. The root is a plain node and writes nothing.
    EXPECT_EQ(journal,
              (Journal{"a enter stopped", "a1 enter stopped", "a11 enter stopped",
                       "b enter stopped", "a entered", "a1 entered", "a11 entered", "b entered"}));
    for (Node* node : {root.get(), static_cast<Node*>(a), static_cast<Node*>(a1),
                       static_cast<Node*>(a11), static_cast<Node*>(b)})
        EXPECT_TRUE(node->isRunning());

    journal.clear();
    root->removeFromParent();
    EXPECT_EQ(journal, (Journal{"a exit", "a1 exit", "a11 exit", "b exit"}));
    // The descendants can still be asked after the removal because the root is retained and keeps
    // its children.
    EXPECT_FALSE(a11->isRunning());
    EXPECT_FALSE(root->isRunning());
}

TEST_F(NodeTest, ChildrenAreOrderedByZThenByArrival) {
    Retained<Node> parent = Node::create();
    Node* late = Node::create();
    Node* back = Node::create();
    Node* front = Node::create();
    Node* early = Node::create();
    parent->addChild(early, 1, 10);
    parent->addChild(front, 5, 11);
    parent->addChild(back, -2, 12);
    parent->addChild(late, 1, 13);
    // Two children share z 1 and keep the order in which they were added: early, then late.
    EXPECT_EQ(parent->children(), (std::vector<Node*>{back, early, late, front}));
    EXPECT_EQ(parent->childByTag(13), late);
    EXPECT_EQ(parent->childByTag(99), nullptr);
    parent->reorderChild(early, 7);
    // A new z moves the child within the list: 7 puts early behind front, which has 5.
    EXPECT_EQ(parent->children(), (std::vector<Node*>{back, late, front, early}));
    EXPECT_EQ(early->zOrder(), 7);
    parent->removeChildByTag(11);
    EXPECT_EQ(parent->children(), (std::vector<Node*>{back, late, early}));
    EXPECT_EQ(front->parent(), nullptr);
}

TEST_F(NodeTest, VisitDrawsNegativeChildrenFirst) {
    JournalNode* parent = addJournalNode(scene, &journal, "parent");
    addJournalNode(parent, &journal, "front", 1);
    addJournalNode(parent, &journal, "back", -1);
    JournalNode* hidden = addJournalNode(parent, &journal, "hidden", 0);
    addJournalNode(hidden, &journal, "hidden child");
    // Hiding a node leaves out its whole subtree, so neither it nor its child may draw.
    hidden->setVisible(false);
    journal.clear();
    testing_support::runFrames(1);
    EXPECT_EQ(journal, (Journal{"back draw", "parent draw", "front draw"}));
    EXPECT_EQ(hidden->visitCount(), 0u);
    EXPECT_EQ(parent->visitCount(), 1u);
}

TEST_F(NodeTest, ANodeRemovedDuringItsParentsVisitIsNotVisitedAndNotFreedEarly) {
    JournalNode* parent = addJournalNode(scene, &journal, "parent");
    JournalNode* first = addJournalNode(parent, &journal, "first");
    addJournalNode(parent, &journal, "second");
    addJournalNode(parent, &journal, "third");
    // Taken while the parent is the only owner of the three children, so the difference after the
    // frame counts exactly those.
    long aliveBefore = Object::liveCount();
    // Releases the siblings that the visit still has to pass, and the drawing node itself.
    first->onDraw = [&] { parent->removeAllChildren(); };
    journal.clear();
    testing_support::runFrames(1);
    // The second and third child are removed before their turn, so they exit without a draw entry.
    EXPECT_EQ(journal,
              (Journal{"parent draw", "first draw", "first exit", "second exit", "third exit"}));
    EXPECT_EQ(parent->childrenCount(), 0u);
    EXPECT_EQ(Object::liveCount(), aliveBefore - 3) << "the removed children die after the visit";
}

TEST_F(NodeTest, RemovingWithCleanupStopsActionsAndTimersWithoutCleanupPausesThem) {
    struct Counter : ActionInterval {
        explicit Counter(int* steps) : ActionInterval(100), steps_(steps) {}
        void update(float) override { ++*steps_; }
        int* steps_;
    };
    int steps = 0, ticks = 0;
    Retained<Node> kept = Node::create();
    Node* child = Node::create();
    kept->addChild(child);
    scene->addChild(kept);
    child->runAction(Retained<Action>::adopt(new Counter(&steps)));
    child->schedule("tick", [&](float) { ++ticks; });
    testing_support::runFrames(3);
    // The action advances in all three frames, but the timer spends the first one starting its
    // clock, hence 3 steps and 2 ticks.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(ticks, 2);

    // Without cleanup the action and the timer stay attached to the child and only pause.
    kept->removeFromParent(false);
    testing_support::runFrames(3);
    EXPECT_EQ(steps, 3) << "off stage the actions are paused";
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(child->numberOfRunningActions(), 1u);

    scene->addChild(kept);
    testing_support::runFrames(1);
    EXPECT_EQ(steps, 4) << "and resume on entry";
    // A single frame is enough for the next tick, so the timer's clock is not started afresh on
    // entry.
    EXPECT_EQ(ticks, 3);

    // Cleanup reaches the child although it is the parent that is removed.
    kept->removeFromParent(true);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
}

TEST_F(NodeTest, TimersScheduledOffStageWaitForTheEntry) {
    Retained<Node> node = Node::create();
    int ticks = 0;
    node->scheduleOnce(
        "once", [&](float) { ++ticks; }, 0);
    testing_support::runFrames(3);
    EXPECT_EQ(ticks, 0);
    scene->addChild(node);
    // The timer needs one frame to start its clock and then fires once; the remaining frames would
    // reveal a repeat.
    testing_support::runFrames(3);
    EXPECT_EQ(ticks, 1);
}

TEST_F(NodeTest, ANodeThatRemovesItselfInItsOwnTimerDiesSafely) {
    Node* node = Node::create();
    scene->addChild(node);
    long alive = Object::liveCount();
    int ticks = 0;
    std::string captured = "still here";
    // The string is captured by value and so lives inside the timer's callback. Reading it after
    // the removal checks that the callback outlasts the node's departure while it is still
    // executing.
    node->schedule("leave", [node, &ticks, captured](float) {
        node->removeFromParent();  // the scene held the last reference
        EXPECT_EQ(captured, "still here");
        ++ticks;
    });
    testing_support::runFrames(4);
    EXPECT_EQ(ticks, 1);
    // The scene was the node's last owner, so exactly one object less is alive once the frames are
    // done.
    EXPECT_EQ(Object::liveCount(), alive - 1);
    EXPECT_EQ(scene->childrenCount(), 0u);
}

TEST_F(NodeTest, TransformsPlaceTheAnchorPointAtThePosition) {
    Retained<Node> parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(20, 10));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(10, 10);
    child->setRotation(90);  // clockwise
    parent->addChild(child);

    // The child's anchor (10, 5) sits at (10, 10) in the parent, i.e. (120, 70) in the world.
    Point anchorInWorld = child->convertToWorldSpace(Point(10, 5));
    // The parent scales by 2 and then shifts: 100 + 2 * 10 = 120 and 50 + 2 * 10 = 70.
    EXPECT_NEAR(anchorInWorld.x, 120, 1e-4);
    EXPECT_NEAR(anchorInWorld.y, 70, 1e-4);
    // A clockwise quarter turn takes the child's +x axis to the parent's -y axis.
    Point right = child->convertToWorldSpace(Point(20, 5));
    // The point lies 10 to the right of the anchor. The turn makes that 10 downwards, (10, 0) in
    // the parent, which is (120, 50) in the world.
    EXPECT_NEAR(right.x, 120, 1e-4);
    EXPECT_NEAR(right.y, 50, 1e-4);
    Point back = child->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 20, 1e-4);
    EXPECT_NEAR(back.y, 5, 1e-4);
    Point fromAnchor = child->convertToNodeSpaceAR(anchorInWorld);
    EXPECT_NEAR(fromAnchor.x, 0, 1e-4);
    EXPECT_NEAR(fromAnchor.y, 0, 1e-4);

    // The box is given in the parent's space, so the parent's own scale and position do not enter
    // into it.
    Rect box = child->boundingBox();  // rotated: 10 wide, 20 high around (10, 10)
    EXPECT_NEAR(box.origin.x, 5, 1e-4);
    EXPECT_NEAR(box.origin.y, 0, 1e-4);
    EXPECT_NEAR(box.size.width, 10, 1e-4);
    EXPECT_NEAR(box.size.height, 20, 1e-4);
}

TEST_F(NodeTest, IgnoringTheAnchorPlacesTheOriginAtThePosition) {
    Retained<Node> node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setPosition(5, 5);
    node->setIgnoreAnchorPointForPosition(true);
    EXPECT_EQ(node->boundingBox(), Rect(5, 5, 40, 20));
    node->setScale(2);  // scaling pivots on the anchor point
    // The anchor point lies at (5 + 20, 5 + 10) = (25, 15). Doubling the distances from it puts
    // the left edge at 25 - 40 = -15 and the lower edge at 15 - 20 = -5.
    EXPECT_EQ(node->boundingBox(), Rect(-15, -5, 80, 40));
}

TEST_F(NodeTest, TheUserObjectIsRetainedUntilReplaced) {
    Retained<Node> node = Node::create();
    auto* object = new Object();
    long alive = Object::liveCount();
    node->setUserObject(object);
    // Only the creator's reference goes here; the object lives on through the one the node took.
    object->release();
    EXPECT_EQ(Object::liveCount(), alive) << "the node keeps it";
    EXPECT_EQ(node->userObject(), object);
    node->setUserObject(nullptr);
    EXPECT_EQ(Object::liveCount(), alive - 1);
}

TEST_F(NodeTest, AddingAChildThatHasAParentIsRefused) {
    Retained<Node> first = Node::create();
    Retained<Node> second = Node::create();
    Node* child = Node::create();
    first->addChild(child);
    // The child must be taken from its first parent before another can have it; this call changes
    // neither parent.
    second->addChild(child);
    EXPECT_EQ(child->parent(), first.get());
    EXPECT_EQ(second->childrenCount(), 0u);
    // A node is refused as its own child too, so the count stays at the one real child.
    first->addChild(first);
    EXPECT_EQ(first->childrenCount(), 1u);
}

}  // namespace
}  // namespace tern
