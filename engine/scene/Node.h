// The scene-graph node: children ordered by z-order, a 2D transform, entry and exit, actions and
// timers.
//
// Children are kept sorted by z-order, then by order of arrival, and are retained by their parent.
// A node that enters the running scene enters before its children; on exit the node stops running
// before its children exit. Its timers and actions are paused while it is not running.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Colour.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/base/Retained.h"
#include "engine/scene/Scheduler.h"

namespace tern {

class Action;
class Touch;

class Node : public Object {
  public:
    static constexpr int kInvalidTag = -1;

    static Node* create();  // autoreleased

    Node();
    ~Node() override;
    // Second-phase initialisation of the factories; true on success.
    virtual bool init() { return true; }

    // Tree. addChild keeps the child's own z-order and tag unless they are given.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // With cleanup, the child's actions and timers (and its descendants') are removed too.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    virtual void reorderChild(Node* child, int zOrder);
    // The first child with the tag, or null.
    Node* childByTag(int tag) const;
    const std::vector<Node*>& children() const { return children_; }
    size_t childrenCount() const { return children_.size(); }
    Node* parent() const { return parent_; }

    int zOrder() const { return zOrder_; }
    // Reorders the node within its parent.
    void setZOrder(int zOrder);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Geometry, in the parent's space. Rotation is in degrees, clockwise.
    const Point& position() const { return position_; }
    virtual void setPosition(const Point& position) { position_ = position; }
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& anchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(const Point& anchor) { anchorPoint_ = anchor; }
    Point anchorPointInPoints() const;
    const Size& contentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size) { contentSize_ = size; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // The x scale; meaningful when both are equal.
    float scale() const { return scaleX_; }
    virtual void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    virtual void setScaleX(float scale) { scaleX_ = scale; }
    virtual void setScaleY(float scale) { scaleY_ = scale; }
    float rotation() const { return rotation_; }
    virtual void setRotation(float degrees) { rotation_ = degrees; }
    // When set, the position places the node's origin instead of its anchor point.
    bool ignoresAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorPointForPosition_ = ignore; }
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }

    // Tint and opacity. Nodes that show something override the setters to apply them.
    Rgb colour() const { return colour_; }
    virtual void setColour(const Rgb& colour) { colour_ = colour; }
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }

    // Any object, retained by the node.
    Object* userObject() const { return userObject_; }
    void setUserObject(Object* object);

    // Entry and exit reach every descendant.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops the actions and timers of the node and of its descendants.
    virtual void cleanup();

    // Actions. runAction returns the action.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* actionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // Timers under a key; paused while the node is not running.
    void schedule(const std::string& key, SchedulerCallback callback, float interval = 0,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = 0);
    void scheduleOnce(const std::string& key, SchedulerCallback callback, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    void unscheduleAll();
    virtual void update(float dt) {}
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Transforms between this node's space, its parent's and the world (the running scene's).
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Point convertToNodeSpace(const Point& world) const;
    Point convertToWorldSpace(const Point& local) const;
    // Relative to the anchor point.
    Point convertToNodeSpaceAR(const Point& world) const;
    Point convertToWorldSpaceAR(const Point& local) const;
    Point convertTouchToNodeSpace(const Touch* touch) const;
    Point convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rectangle in the parent's space.
    Rect boundingBox() const;

    // Drawing: children below zero, the node itself, the other children. Nothing is visited while
    // invisible.
    virtual void visit();
    virtual void draw() {}
    unsigned visitCount() const { return visitCount_; }

  private:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);
    // The children, each retained, for walks during which the tree may change.
    std::vector<Retained<Node>> childrenSnapshot() const;

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    int zOrder_ = 0;
    int tag_ = kInvalidTag;
    Point position_;
    Point anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchorPointForPosition_ = false;
    bool visible_ = true;
    Rgb colour_;
    uint8_t opacity_ = 255;
    Object* userObject_ = nullptr;
    bool running_ = false;
    unsigned visitCount_ = 0;
};

}  // namespace tern
