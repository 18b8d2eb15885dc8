/*
 * Keeps the scene tree, walks it for entry, exit, cleanup and drawing, and passes timers and
 * actions to the director's scheduler and action manager under the node's own pointer. A parent
 * holds one retain on each entry in children_, while parent_ is a plain pointer back, and the two
 * have to change together. The walks use a retained snapshot and check parent_ again before each
 * child, because callbacks may change the tree. running_ decides whether an added child enters at
 * once and whether new timers and actions start paused.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Renderer.h"
#include "engine/input/Touch.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"

namespace tern {

namespace {
constexpr float kRadiansPerDegree = 3.14159265358979f / 180;

Scheduler* scheduler() {
    return Director::shared()->scheduler();
}
ActionManager* actionManager() {
    return Director::shared()->actionManager();
}
}  // namespace

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    // Both managers know the node by its address, and the scheduleUpdate callback captures it, so
    // these entries have to go before the memory does.
    scheduler()->unscheduleAllForTarget(this);
    actionManager()->removeAllActionsFromTarget(this);
    for (Node* child : children_) {
        // A child that is also retained elsewhere outlives this node and would be left with a
        // dangling parent pointer.
        child->parent_ = nullptr;
        child->release();
    }
    if (userObject_) userObject_->release();
}

void Node::addChild(Node* child) {
    if (child) addChild(child, child->zOrder_, child->tag_);
}

void Node::addChild(Node* child, int zOrder) {
    if (child) addChild(child, zOrder, child->tag_);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    // A child that already has a parent is ignored, not moved: remove it from the old parent
    // first.
    if (!child || child == this || child->parent_) return;
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, zOrder);
    // This node's own entry has already begun, so a late child gets both entry callbacks here,
    // after it is fully linked into the tree.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    // Finds the place after the last child of the same z-order, which keeps equals in order of
    // arrival: a new 0 among -1, 0, 0, 5 goes just before the 5.
    auto place = std::upper_bound(children_.begin(), children_.end(), zOrder,
                                  [](int z, const Node* other) { return z < other->zOrder_; });
    children_.insert(place, child);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Keeps the child alive if an override of onExit or cleanup drops other references to it,
    // since its members are read afterwards.
    Retained<Node> keep(child);
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit may already have taken the child elsewhere.
    if (child->parent_ != this) return;
    child->parent_ = nullptr;
    children_.erase(std::find(children_.begin(), children_.end(), child));
    // Gives back the retain taken in addChild; keep still holds the child until the return.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = childByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    for (Retained<Node>& child : childrenSnapshot())
        if (child->parent_ == this) detachChild(child, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    // The child comes after its equals even if its z-order is unchanged. The parent's retain stays
    // in place throughout, so nothing is retained or released here.
    children_.erase(std::find(children_.begin(), children_.end(), child));
    insertChild(child, zOrder);
}

Node* Node::childByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::setZOrder(int zOrder) {
    // A parented node must go through its parent: writing zOrder_ alone would leave children_
    // unsorted, and both insertChild's binary search and the split in visit rely on that order.
    if (parent_)
        parent_->reorderChild(this, zOrder);
    else
        zOrder_ = zOrder;
}

std::vector<Retained<Node>> Node::childrenSnapshot() const {
    return std::vector<Retained<Node>>(children_.begin(), children_.end());
}

Point Node::anchorPointInPoints() const {
    return Point(contentSize_.width * anchorPoint_.x, contentSize_.height * anchorPoint_.y);
}

void Node::setUserObject(Object* object) {
    // Retaining first keeps the object alive when the same one is set again and the node held the
    // last reference.
    if (object) object->retain();
    if (userObject_) userObject_->release();
    userObject_ = object;
}

void Node::onEnter() {
    // Set before the walk, so a child that a sibling's onEnter removes and adds back is entered by
    // addChild; the running_ test below then keeps it from entering twice.
    running_ = true;
    for (Retained<Node>& child : childrenSnapshot())
        if (child->parent_ == this && !child->running_) child->onEnter();
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    for (Retained<Node>& child : childrenSnapshot())
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExit() {
    // Cleared before the children exit, so a child added by one of their callbacks is not entered
    // under a node that is leaving.
    running_ = false;
    pauseSchedulerAndActions();
    for (Retained<Node>& child : childrenSnapshot())
        if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    for (Retained<Node>& child : childrenSnapshot())
        if (child->parent_ == this) child->cleanup();
}

Action* Node::runAction(Action* action) {
    // An action run before the node enters is added paused and waits for onEnter to resume it.
    actionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) {
    actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}

Action* Node::actionByTag(int tag) const {
    return actionManager()->actionByTag(tag, const_cast<Node*>(this));
}

size_t Node::numberOfRunningActions() const {
    return actionManager()->numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::schedule(const std::string& key, SchedulerCallback callback, float interval,
                    unsigned repeat, float delay) {
    scheduler()->schedule(this, key, std::move(callback), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(const std::string& key, SchedulerCallback callback, float delay) {
    scheduler()->schedule(this, key, std::move(callback), 0, 0, delay, !running_);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(const_cast<Node*>(this), key);
}

void Node::scheduleUpdate(int priority) {
    scheduler()->scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::unscheduleAll() {
    scheduler()->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

AffineTransform Node::nodeToParentTransform() const {
    Point anchor = anchorPointInPoints();
    Point place = position_;
    // The matrix below puts the anchor at place. Adding the anchor first makes the origin of an
    // unscaled, unrotated node land on the position.
    if (ignoreAnchorPointForPosition_) place = place + anchor;
    float radians = rotation_ * kRadiansPerDegree;
    float cosine = std::cos(radians), sine = std::sin(radians);
    float a = cosine * scaleX_, b = -sine * scaleX_, c = sine * scaleY_, d = cosine * scaleY_;
    // The translation is chosen so that the anchor maps to place. With scale 2, no rotation,
    // anchor (50, 50) and place (100, 100) it is (0, 0), and the anchor lands on 2 * 50 = 100 on
    // both axes.
    return AffineTransform::make(a, b, c, d, place.x - (a * anchor.x + c * anchor.y),
                                 place.y - (b * anchor.x + d * anchor.y));
}

AffineTransform Node::parentToNodeTransform() const {
    return nodeToParentTransform().inverted();
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform transform = nodeToParentTransform();
    // Goes from the nearest ancestor outwards, since each matrix takes the result of the one
    // before it. Nothing is cached, so each call costs one matrix per level.
    for (const Node* ancestor = parent_; ancestor; ancestor = ancestor->parent_)
        transform = transform.then(ancestor->nodeToParentTransform());
    return transform;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Point Node::convertToNodeSpace(const Point& world) const {
    return worldToNodeTransform().apply(world);
}

Point Node::convertToWorldSpace(const Point& local) const {
    return nodeToWorldTransform().apply(local);
}

Point Node::convertToNodeSpaceAR(const Point& world) const {
    return convertToNodeSpace(world) - anchorPointInPoints();
}

Point Node::convertToWorldSpaceAR(const Point& local) const {
    return convertToWorldSpace(local + anchorPointInPoints());
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->location());
}

Point Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return convertToNodeSpaceAR(touch->location());
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(Point(), contentSize_));
}

void Node::visit() {
    if (!visible_) return;
    ++visitCount_;
    render::pushTransform(nodeToParentTransform());
    std::vector<Retained<Node>> children = childrenSnapshot();
    // The snapshot is sorted, so one split point is enough: z-orders -2, -1, 0, 3 give two
    // children, the node itself, then two children. Reordering during the visit shows only at the
    // next one.
    auto firstAbove = std::find_if(children.begin(), children.end(),
                                   [](const Retained<Node>& child) { return child->zOrder_ >= 0; });
    // A child removed by an earlier sibling's visit is skipped.
    for (auto it = children.begin(); it != firstAbove; ++it)
        if ((*it)->parent_ == this) (*it)->visit();
    draw();
    for (auto it = firstAbove; it != children.end(); ++it)
        if ((*it)->parent_ == this) (*it)->visit();
    // Pairs with the push above; the return for invisible nodes comes before the push, so the
    // transform stack stays balanced.
    render::popTransform();
}

}  // namespace tern
